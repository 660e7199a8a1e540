/*
 * Implements the device object: it checks and stores what the caller sets, and its only effect
 * beyond itself is the keyboard grab. SetCooperativeLevel supplies the window and flags,
 * SetDataFormat marks the keyboard ready, and Acquire needs both before it may grab. Unacquire and
 * the destructor release the grab through Grab, which tracks m_grabbed so repeated calls do
 * nothing.
 */
#include "platform/dinput/InputDevice.h"

#include "platform/win32/NativeWindow.h"

#include <SDL2/SDL.h>

namespace platform::dinput {

InputDevice::~InputDevice()
{
    Grab(false);
}

HRESULT InputDevice::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirectInputDevice8A*>(this);
    return S_OK;
}

ULONG InputDevice::AddRef()
{
    return ++m_refs;
}

ULONG InputDevice::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// m_grabbed changes only after the native call, so without a native window nothing is recorded and
// a later call tries again.
void InputDevice::Grab(bool on)
{
    if (on == m_grabbed)
        return;
    SDL_Window* native = NativeWindowOf(m_window);
    if (!native)
        return; // no native window (no video): nothing to grab
    SDL_SetWindowKeyboardGrab(native, on ? SDL_TRUE : SDL_FALSE);
    m_grabbed = on;
}

HRESULT InputDevice::Acquire()
{
    // The window comes from SetCooperativeLevel; the keyboard also needs SetDataFormat, the mouse
    // does not.
    if (!m_window || (m_keyboard && !m_formatSet))
        return DIERR_NOTINITIALIZED;
    m_acquired = true;
    const DWORD noWindowsKey = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;
    // SetCooperativeLevel allows DISCL_NOWINKEY only with non-exclusive foreground, so in effect
    // this tests that flag: flags 0x16 grab, 0x6 does not.
    if (m_keyboard && (m_cooperation & noWindowsKey) == noWindowsKey)
        Grab(true);
    return S_OK;
}

HRESULT InputDevice::Unacquire()
{
    const bool was = m_acquired;
    m_acquired = false;
    Grab(false);
    // S_FALSE tells the caller the device was not acquired; the grab is released either way.
    return was ? S_OK : S_FALSE;
}

HRESULT InputDevice::SetDataFormat(LPCDIDATAFORMAT format)
{
    if (!format)
        return DIERR_INVALIDPARAM;
    m_formatSet = true;
    return S_OK;
}

HRESULT InputDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    // Exactly one bit of each pair must be set: 0x5 (exclusive, foreground) passes, while 0x3 or
    // 0x4 alone fails.
    const DWORD mode = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD place = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if (!IsWindow(window) || mode == 0 || mode == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || place == 0
        || place == (DISCL_FOREGROUND | DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    if ((flags & DISCL_NOWINKEY) && (mode != DISCL_NONEXCLUSIVE || place != DISCL_FOREGROUND))
        return DIERR_INVALIDPARAM;
    m_window = window;
    m_cooperation = flags;
    return S_OK;
}

HRESULT InputDevice::SetProperty(REFGUID property, LPCDIPROPHEADER header)
{
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    if (property != DIPROP_DEADZONE)
        return DIERR_UNSUPPORTED;
    // The size must match DIPROPDWORD before the header is read as one, and only whole-device
    // properties are taken.
    if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    // The dead zone runs from 0 to 10000; 10001 is refused and the old value kept.
    if (value > 10000)
        return DIERR_INVALIDPARAM;
    m_deadZone = value;
    return S_OK;
}

HRESULT InputDevice::GetProperty(REFGUID property, LPDIPROPHEADER header)
{
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwSize != sizeof(DIPROPDWORD))
        return DIERR_INVALIDPARAM;
    if (property != DIPROP_DEADZONE)
        return DIERR_UNSUPPORTED;
    reinterpret_cast<DIPROPDWORD*>(header)->dwData = m_deadZone;
    return S_OK;
}

HRESULT InputDevice::BuildActionMap(LPDIACTIONFORMATA format, LPCSTR, DWORD)
{
    // Only the structure's size is checked; nothing is mapped or stored.
    return format && format->dwSize == sizeof(DIACTIONFORMATA) ? S_OK : DIERR_INVALIDPARAM;
}

HRESULT InputDevice::SetActionMap(LPDIACTIONFORMATA format, LPCSTR, DWORD)
{
    if (!format || format->dwSize != sizeof(DIACTIONFORMATA))
        return DIERR_INVALIDPARAM;
    return m_acquired ? DIERR_INVALIDPARAM : S_OK; // as DirectInput: only while not acquired
}

} // namespace platform::dinput
