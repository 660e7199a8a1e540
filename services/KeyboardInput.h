#pragma once
// The system keyboard held through DirectInput only so that the Windows key can be switched off
// while the saver's window is in the foreground (the "disable the Windows key" option). Nothing
// reads its state. The DirectInput object is shared by every keyboard and counted.

#include <dinput.h>
#include <windows.h>

class KeyboardInput {
public:
    KeyboardInput() = default;
    virtual ~KeyboardInput();
    KeyboardInput(const KeyboardInput&) = delete;
    KeyboardInput& operator=(const KeyboardInput&) = delete;

    // Releases any device held, then makes, sets up and acquires the system keyboard on window.
    // DISCL_NOWINKEY goes with noWindowsKey only at the non-exclusive foreground level. Stops at the
    // first failure and returns it, holding no device.
    HRESULT Create(HWND window, bool exclusive, bool foreground, bool noWindowsKey);
    void Release();

    bool HasDevice() const { return m_device != nullptr; }

private:
    IDirectInputDevice8A* m_device = nullptr;
    BYTE m_keys[256] = {};
};

// The program's keyboard.
extern KeyboardInput g_KeyboardInput;
