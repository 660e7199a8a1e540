/*
 * Keeps one process-wide map from HANDLE to an owned KernelObject, each handle being the object's
 * own address, so it is unique while the object lives. AddKernelObject stores an object,
 * FindKernelObject looks one up, and CloseHandle takes it out and destroys it; a single mutex
 * guards the map for all three. CreateEventA is the one maker here and records only the reset mode
 * and the initial state.
 */
#include "platform/win32/kernel/KernelObjects.h"

#include <errhandlingapi.h>
#include <winbase.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::map<HANDLE, std::unique_ptr<KernelObject>>& Objects()
{
    // Allocated once and never freed, so handles closed during static destruction still find the
    // map.
    static auto* objects = new std::map<HANDLE, std::unique_ptr<KernelObject>>();
    return *objects;
}

// An event object. Only its creation and closing are used so far, so it keeps just its state.
class Event : public KernelObject {
public:
    Event(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) { }
    bool IsManualReset() const { return m_manualReset; }
    bool IsSignalled() const { return m_signalled; }

private:
    bool m_manualReset;
    bool m_signalled;
};

} // namespace

HANDLE AddKernelObject(std::unique_ptr<KernelObject> object)
{
    // The handle is read before the move, since moving empties object.
    HANDLE handle = object.get();
    std::lock_guard<std::mutex> lock(g_mutex);
    Objects()[handle] = std::move(object);
    return handle;
}

KernelObject* FindKernelObject(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Objects().find(handle);
    // The pointer is used after the lock is released; it stays valid only until CloseHandle on
    // that handle.
    return it == Objects().end() ? nullptr : it->second.get();
}

} // namespace platform

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    return platform::AddKernelObject(
        std::make_unique<platform::Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL CloseHandle(HANDLE handle)
{
    std::unique_ptr<platform::KernelObject> object;
    {
        std::lock_guard<std::mutex> lock(platform::g_mutex);
        auto it = platform::Objects().find(handle);
        if (it == platform::Objects().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Moving the object out lets its destructor run after the lock is released, so a
        // destructor that adds or closes handles does not lock the non-recursive mutex a second
        // time.
        object = std::move(it->second);
        platform::Objects().erase(it);
    }
    return TRUE; // the object ends here, outside the lock
}
