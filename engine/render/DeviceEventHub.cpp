/*
 * Keeps one hub that passes device creation, destruction, reset and loss on to registered
 * resources in registration order, and reports the last failure among their results. Unregister
 * nulls entries in place, and compaction waits while any event is being dispatched, because the
 * dispatch loops index the lists up to the count taken when they start. The hub remembers the
 * device and the back-buffer description, so a resource registered later gets DeviceCreated and
 * DeviceReset at once.
 */
#include "engine/render/DeviceEventHub.h"

#include <algorithm>

namespace {

// Keeps the last failure of a fan-out.
void Merge(HRESULT result, HRESULT* total)
{
    // Success codes never overwrite a failure: the results S_OK, E_FAIL, S_OK, D3DERR_INVALIDCALL
    // give D3DERR_INVALIDCALL.
    if (FAILED(result))
        *total = result;
}

// Counts an event being repeated for as long as it lasts.
class Repeating {
public:
    // A listener that raises another event pushes the depth above 1, and compaction waits until
    // every level has returned.
    explicit Repeating(int* depth) : m_depth(depth) { ++*m_depth; }
    ~Repeating() { --*m_depth; }
    Repeating(const Repeating&) = delete;
    Repeating& operator=(const Repeating&) = delete;

private:
    int* m_depth;
};

} // namespace

DeviceEventHub& DeviceEventHub::Instance()
{
    static DeviceEventHub hub;
    return hub;
}

DeviceEventHub::DeviceEventHub() : m_device(nullptr), m_backBuffer() { }

void DeviceEventHub::Register(DeviceResource* resource)
{
    if (!resource)
        return;
    // A resource is caught up with the current device before it is listed; a running loop will not
    // reach the new entry because it stops at the count it started with.
    if (m_device) {
        resource->DeviceCreated(m_device);
        resource->DeviceReset(m_device, &m_backBuffer);
    }
    // Registering the same resource twice lists it twice; Unregister nulls every copy.
    Compact();
    m_lists.created.push_back(resource);
    m_lists.reset.push_back(resource);
}

void DeviceEventHub::Unregister(DeviceResource* resource)
{
    if (!resource)
        return;
    // Emptied in place: an event being repeated walks the lists by index.
    DeviceListener* created = resource;
    // A DeviceResource is both listener types, and each list holds its own base-class pointer, so
    // each one is converted before comparing.
    DeviceResetListener* reset = resource;
    std::replace(
        m_lists.created.begin(), m_lists.created.end(), created, static_cast<DeviceListener*>(nullptr));
    std::replace(
        m_lists.reset.begin(), m_lists.reset.end(), reset, static_cast<DeviceResetListener*>(nullptr));
    Compact();
}

void DeviceEventHub::Compact()
{
    if (m_repeating > 0)
        return;
    m_lists.created.erase(
        std::remove(m_lists.created.begin(), m_lists.created.end(), nullptr), m_lists.created.end());
    m_lists.reset.erase(
        std::remove(m_lists.reset.begin(), m_lists.reset.end(), nullptr), m_lists.reset.end());
}

HRESULT DeviceEventHub::DeviceCreated(IDirect3DDevice9* device)
{
    m_device = device;
    // The description is cleared first so that a failed GetRenderTarget does not leave the
    // previous device's description.
    m_backBuffer = D3DSURFACE_DESC();
    IDirect3DSurface9* target = nullptr;
    if (device && SUCCEEDED(device->GetRenderTarget(0, &target)) && target) {
        target->GetDesc(&m_backBuffer);
        target->Release();
    }
    HRESULT total = S_OK;
    Repeating repeating(&m_repeating);
    // By index up to the count at the start: a listener may register others while it is called.
    const size_t count = m_lists.created.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_lists.created[i])
            Merge(m_lists.created[i]->DeviceCreated(device), &total);
    }
    return total;
}

HRESULT DeviceEventHub::DeviceDestroyed()
{
    // The device is cleared before the calls, so resources registered from now on are not caught
    // up with a destroyed device.
    m_device = nullptr;
    HRESULT total = S_OK;
    Repeating repeating(&m_repeating);
    const size_t count = m_lists.created.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_lists.created[i])
            Merge(m_lists.created[i]->DeviceDestroyed(), &total);
    }
    return total;
}

HRESULT DeviceEventHub::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    // A null backBuffer keeps the last description for later registrations, but null is still what
    // the listeners receive.
    if (backBuffer)
        m_backBuffer = *backBuffer;
    HRESULT total = S_OK;
    Repeating repeating(&m_repeating);
    const size_t count = m_lists.reset.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_lists.reset[i])
            Merge(m_lists.reset[i]->DeviceReset(device, backBuffer), &total);
    }
    return total;
}

HRESULT DeviceEventHub::DeviceLost()
{
    HRESULT total = S_OK;
    Repeating repeating(&m_repeating);
    // Loss goes to the reset list, as reset does; creation and destruction go to the created list.
    const size_t count = m_lists.reset.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_lists.reset[i])
            Merge(m_lists.reset[i]->DeviceLost(), &total);
    }
    return total;
}
