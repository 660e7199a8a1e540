#pragma once
// Virtual keys from SDL keys, the packing of key messages, and the two key-state tables: the
// physical state (GetAsyncKeyState, updated as input arrives) and the thread's state as of the
// messages it has taken (GetKeyState).

#include <winuser.h>

#include <cstdint>

namespace platform::user {

// The virtual key of an SDL key code (0 when there is none). Letters give their upper-case
// ASCII code, digits their digit.
int VirtualKeyOfSdlKey(int32_t sdlKeycode);
// The PC (set 1) scan code of an SDL scan code and whether it is an "extended" key.
int ScanCodeOfSdl(int sdlScancode, bool* extended);

// lParam of WM_KEYDOWN/WM_KEYUP/WM_SYSKEY*: repeat count 1, scan code, extended bit 24, bit 29
// while Alt is down, bit 30 the previous state, bit 31 set on release.
LPARAM KeyLParam(int scanCode, bool extended, bool altDown, bool wasDown, bool release);

// Physical state, kept as input arrives.
void SetAsyncKeyDown(int vk, bool down);
bool IsAsyncKeyDown(int vk);
// The calling thread's state, updated when it takes a key or mouse message from its queue.
void UpdateThreadKeyState(const MSG& msg);

// The MK_* flags of the buttons and modifiers that are down now.
WPARAM MouseKeyFlags();

} // namespace platform::user
