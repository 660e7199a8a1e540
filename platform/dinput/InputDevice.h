#pragma once
// A DirectInput device of the layer: the system keyboard or mouse. It keeps what it is told
// (data format, cooperative level, properties, action map); nothing reads it. The keyboard,
// acquired non-exclusive and in the foreground with DISCL_NOWINKEY, grabs the keyboard of its
// window's native window so that the desktop does not act on the Windows key.

#include <dinput.h>

#include <atomic>

namespace platform::dinput {

class InputDevice final : public IDirectInputDevice8A {
public:
    explicit InputDevice(bool keyboard) : m_keyboard(keyboard) { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Acquire() override;
    HRESULT STDMETHODCALLTYPE Unacquire() override;
    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE BuildActionMap(LPDIACTIONFORMATA format, LPCSTR user, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE SetActionMap(LPDIACTIONFORMATA format, LPCSTR user, DWORD flags) override;

private:
    ~InputDevice();
    void Grab(bool on);

    std::atomic<ULONG> m_refs {1};
    bool m_keyboard;
    bool m_acquired = false;
    bool m_grabbed = false;
    bool m_formatSet = false;
    HWND m_window = nullptr;
    DWORD m_cooperation = 0;
    DWORD m_deadZone = 0;
};

} // namespace platform::dinput
