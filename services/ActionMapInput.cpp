/*
 * Registers an action format with each attached device that DirectInput reports for it. Create
 * makes the DirectInput object and lets SetActionFormat enumerate the devices. The enumeration
 * callback hands each device to AddDevice, which configures it, offers it to the owner's callback,
 * maps it and stores it with an added reference in a growable table. ReleaseDevices empties the
 * table, and the destructor frees the table before DirectInput and COM.
 */
#include "services/ActionMapInput.h"

#include <cstdlib>

namespace {

// The table grows ten entries at a time, so the eleventh device takes it from 10 to 20 slots.
constexpr int kTableGrowth = 10;

} // namespace

ActionMapInput::ActionMapInput()
{
    m_comStarted = SUCCEEDED(CoInitialize(nullptr));
}

ActionMapInput::~ActionMapInput()
{
    ReleaseDevices();
    std::free(m_devices);
    if (m_input)
        m_input->Release();
    if (m_comStarted)
        CoUninitialize();
}

void ActionMapInput::ReleaseDevices()
{
    for (int i = 0; i < m_count; ++i) {
        m_devices[i].device->Unacquire();
        m_devices[i].device->Release();
        m_devices[i] = DeviceEntry();
    }
    m_count = 0;
}

HRESULT ActionMapInput::Create(
    HWND window, const char* userName, const DIACTIONFORMATA& format, DeviceCallback callback)
{
    m_window = window;
    m_userName = userName;
    m_callback = std::move(callback);
    const HRESULT hr = DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
        reinterpret_cast<void**>(&m_input), nullptr);
    if (FAILED(hr))
        return hr;
    return SetActionFormat(format, true);
}

HRESULT ActionMapInput::SetActionFormat(const DIACTIONFORMATA& format, bool reenumerate)
{
    // When format is m_format itself, its actions already live in m_actions, and assigning that
    // vector from its own range is not allowed. The copy keeps rgoAction pointing at storage this
    // object owns.
    if (&format != &m_format) {
        m_actions.assign(format.rgoAction, format.rgoAction + (format.rgoAction ? format.dwNumActions : 0));
        m_format = format;
        m_format.rgoAction = m_actions.data();
    }
    if (reenumerate) {
        ReleaseDevices();
        if (!m_input)
            return DIERR_NOTINITIALIZED;
        return m_input->EnumDevicesBySemantics(
            m_userName, &m_format, &ActionMapInput::OnDeviceFound, this, DIEDBSFL_ATTACHEDONLY);
    }
    for (int i = 0; i < m_count; ++i) {
        IDirectInputDevice8A* device = m_devices[i].device;
        device->Unacquire();
        HRESULT hr = device->BuildActionMap(&m_format, m_userName, 0);
        if (SUCCEEDED(hr))
            hr = device->SetActionMap(&m_format, m_userName, 0);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

BOOL CALLBACK ActionMapInput::OnDeviceFound(
    LPCDIDEVICEINSTANCEA instance, LPDIRECTINPUTDEVICE8A device, DWORD, DWORD, LPVOID data)
{
    // AddDevice's failure is dropped and the enumeration goes on, so a failing device is simply
    // left out of the table.
    static_cast<ActionMapInput*>(data)->AddDevice(instance, device);
    return DIENUM_CONTINUE;
}

HRESULT ActionMapInput::AddDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device)
{
    if (!device)
        return E_INVALIDARG;
    device->Unacquire();
    device->SetCooperativeLevel(m_window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    if (m_count == m_capacity) {
        void* grown
            = std::realloc(m_devices, sizeof(DeviceEntry) * static_cast<size_t>(m_capacity + kTableGrowth));
        if (!grown)
            return E_OUTOFMEMORY;
        m_devices = static_cast<DeviceEntry*>(grown);
        for (int i = m_capacity; i < m_capacity + kTableGrowth; ++i)
            m_devices[i] = DeviceEntry();
        m_capacity += kTableGrowth;
    }
    // The slot only counts once ++m_count runs, so on failure it is cleared and the device gets no
    // added reference.
    DeviceEntry* entry = &m_devices[m_count];
    entry->device = device;
    entry->userData = nullptr;
    if (m_callback) {
        const HRESULT hr = m_callback(entry, instance);
        if (FAILED(hr)) {
            *entry = DeviceEntry();
            return hr;
        }
    }
    HRESULT hr = device->BuildActionMap(&m_format, m_userName, 0);
    if (SUCCEEDED(hr))
        hr = device->SetActionMap(&m_format, m_userName, 0);
    if (FAILED(hr)) {
        *entry = DeviceEntry();
        return hr;
    }
    // This is the table's own reference, given back by ReleaseDevices.
    device->AddRef();
    ++m_count;
    return S_OK;
}

HRESULT ActionMapInput::GetDevices(DeviceEntry** table, int* count)
{
    if (!table || !count)
        return E_INVALIDARG;
    *table = m_devices;
    *count = m_count;
    return S_OK;
}
