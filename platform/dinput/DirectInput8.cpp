// The DirectInput object: it makes the system keyboard and mouse and enumerates them for an action
// map (both are always attached).

#include "platform/dinput/InputDevice.h"

#include <atomic>
#include <cstring>
#include <new>

// Within this file these values are only compared with each other and copied into device
// instances.
const GUID GUID_SysKeyboard = {0x7A1C2E01, 0x3B4D, 0x4F60, {0x8A, 0x11, 0x52, 0x6E, 0x0D, 0x3C, 0x91, 0x01}};
const GUID GUID_SysMouse = {0x7A1C2E02, 0x3B4D, 0x4F60, {0x8A, 0x11, 0x52, 0x6E, 0x0D, 0x3C, 0x91, 0x02}};
const IID IID_IDirectInput8A = {0x7A1C2E03, 0x3B4D, 0x4F60, {0x8A, 0x11, 0x52, 0x6E, 0x0D, 0x3C, 0x91, 0x03}};
const GUID DIPROP_DEADZONE = {0x7A1C2E04, 0x3B4D, 0x4F60, {0x8A, 0x11, 0x52, 0x6E, 0x0D, 0x3C, 0x91, 0x04}};
// The 256 key bytes of the keyboard's state.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0x2, 256, 256, nullptr};

namespace {

// Reference-counted with a private destructor, so only the Release that drops the count to zero
// deletes it; the count is its only state.
class DirectInput final : public IDirectInput8A {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Answers only IUnknown and IDirectInput8A, both with the same pointer, and adds a
        // reference for the caller.
        if (iid != IID_IUnknown && iid != IID_IDirectInput8A)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectInput8A*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE CreateDevice(
        REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override
    {
        // Aggregation is refused; each call makes a new device holding one reference that the
        // caller owns, and any GUID but the two system devices gives DIERR_DEVICENOTREG with
        // *device null.
        if (!device || outer)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (guid != GUID_SysKeyboard && guid != GUID_SysMouse)
            return DIERR_DEVICENOTREG;
        *device = new platform::dinput::InputDevice(guid == GUID_SysKeyboard);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumDevicesBySemantics(
        LPCSTR, LPDIACTIONFORMATA format, LPDIENUMDEVICESBYSEMANTICSCBA callback, LPVOID data, DWORD) override
    {
        // The size check guards against a structure of another layout; the user name and flags are
        // ignored.
        if (!format || !callback || format->dwSize != sizeof(DIACTIONFORMATA))
            return DIERR_INVALIDPARAM;
        const GUID* devices[] = {&GUID_SysKeyboard, &GUID_SysMouse};
        const char* names[] = {"Keyboard", "Mouse"};
        for (DWORD i = 0; i < 2; ++i) {
            DIDEVICEINSTANCEA instance = {};
            instance.dwSize = sizeof(instance);
            instance.guidInstance = *devices[i];
            instance.guidProduct = *devices[i];
            instance.dwDevType = i == 0 ? 0x13 : 0x12;
            std::strcpy(instance.tszInstanceName, names[i]);
            std::strcpy(instance.tszProductName, names[i]);
            IDirectInputDevice8A* device = nullptr;
            // The device is made only for this call: its creation reference is released right
            // after the callback, so a callback that keeps it must AddRef it.
            CreateDevice(*devices[i], &device, nullptr);
            // The fourth argument counts the devices still to come: 1 for the keyboard, 0 for the
            // mouse.
            const BOOL goOn = callback(&instance, device, 0, 1 - i, data);
            device->Release();
            if (goOn == DIENUM_STOP)
                break;
        }
        return S_OK;
    }

private:
    ~DirectInput() = default;
    std::atomic<ULONG> m_refs {1};
};

} // namespace

// The object starts with one reference; QueryInterface adds the caller's and Release drops the
// first, so on success the caller holds the only reference and on E_NOINTERFACE the object is
// freed.
HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, LPVOID* object, LPUNKNOWN outer)
{
    if (!object || outer)
        return DIERR_INVALIDPARAM;
    *object = nullptr;
    if (version != DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    auto* input = new (std::nothrow) DirectInput();
    if (!input)
        return E_OUTOFMEMORY;
    const HRESULT hr = input->QueryInterface(iid, object);
    input->Release();
    return hr;
}
