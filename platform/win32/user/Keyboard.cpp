/*
 * Translates SDL key codes and scan codes into Windows virtual keys, set-1 scan codes and packed
 * key-message lParams, and keeps two key-state tables. The physical table is one process-wide
 * array of 256 atomics, written by SetAsyncKeyDown as input arrives and read by IsAsyncKeyDown,
 * GetAsyncKeyState and MouseKeyFlags. The thread table is thread_local and changes only when
 * UpdateThreadKeyState sees a key or mouse message the thread has taken, so GetKeyState answers as
 * of the messages handled so far. Both tables index by vk & 0xff, so any int value lands inside
 * the 256 entries.
 */
#include "platform/win32/user/Keyboard.h"

#include <SDL2/SDL.h>

#include <array>
#include <atomic>

namespace platform::user {

// The ranges come first because SDL gives letters, digits, F1–F12, F13–F24 and keypad 1–9
// consecutive codes; SDL letters are lower-case ASCII, so SDLK_c gives 'A' + 2 = 'C'. Keypad 0
// lies outside the keypad range and is handled in the switch.
int VirtualKeyOfSdlKey(int32_t key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // VK_F12 + 1 is VK_F13, so SDLK_F15 gives VK_F13 + 2.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F12 + 1 + (key - SDLK_F13);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_CLEAR:
        return VK_CLEAR;
    case SDLK_RETURN:
        return VK_RETURN;
    // Keypad Enter shares VK_RETURN with the main Return key; only ScanCodeOfSdl's extended flag
    // tells the two apart.
    case SDLK_KP_ENTER:
        return VK_RETURN;
    // Left and right modifiers collapse to the generic key here; UpdateThreadKeyState recovers the
    // side from the message's scan code and extended bit.
    case SDLK_LSHIFT:
        return VK_SHIFT;
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
        return VK_CONTROL;
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
        return VK_MENU;
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_SELECT:
        return VK_SELECT;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_HELP:
        return VK_HELP;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    // Two SDL codes reach VK_OEM_PLUS, so this mapping cannot be run backwards one to one.
    case SDLK_PLUS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    // Keys with no mapping here, such as media keys, give 0.
    default:
        return 0;
    }
}

// Cleared first so that a scan code found in no entry reports a non-extended 0.
int ScanCodeOfSdl(int sc, bool* extended)
{
    *extended = false;
    // The PC keyboard's set-1 codes of the keys whose code a program may look at.
    static const struct {
        int sdl;
        int pc;
        bool extended;
    } table[] = {
        {SDL_SCANCODE_ESCAPE, 0x01, false},
        {SDL_SCANCODE_1, 0x02, false},
        {SDL_SCANCODE_2, 0x03, false},
        {SDL_SCANCODE_3, 0x04, false},
        {SDL_SCANCODE_4, 0x05, false},
        {SDL_SCANCODE_5, 0x06, false},
        {SDL_SCANCODE_6, 0x07, false},
        {SDL_SCANCODE_7, 0x08, false},
        {SDL_SCANCODE_8, 0x09, false},
        {SDL_SCANCODE_9, 0x0A, false},
        {SDL_SCANCODE_0, 0x0B, false},
        {SDL_SCANCODE_MINUS, 0x0C, false},
        {SDL_SCANCODE_EQUALS, 0x0D, false},
        {SDL_SCANCODE_BACKSPACE, 0x0E, false},
        {SDL_SCANCODE_TAB, 0x0F, false},
        {SDL_SCANCODE_Q, 0x10, false},
        {SDL_SCANCODE_W, 0x11, false},
        {SDL_SCANCODE_E, 0x12, false},
        {SDL_SCANCODE_R, 0x13, false},
        {SDL_SCANCODE_T, 0x14, false},
        {SDL_SCANCODE_Y, 0x15, false},
        {SDL_SCANCODE_U, 0x16, false},
        {SDL_SCANCODE_I, 0x17, false},
        {SDL_SCANCODE_O, 0x18, false},
        {SDL_SCANCODE_P, 0x19, false},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
        {SDL_SCANCODE_RETURN, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, 0x1C, true},
        {SDL_SCANCODE_LCTRL, 0x1D, false},
        {SDL_SCANCODE_RCTRL, 0x1D, true},
        {SDL_SCANCODE_A, 0x1E, false},
        {SDL_SCANCODE_S, 0x1F, false},
        {SDL_SCANCODE_D, 0x20, false},
        {SDL_SCANCODE_F, 0x21, false},
        {SDL_SCANCODE_G, 0x22, false},
        {SDL_SCANCODE_H, 0x23, false},
        {SDL_SCANCODE_J, 0x24, false},
        {SDL_SCANCODE_K, 0x25, false},
        {SDL_SCANCODE_L, 0x26, false},
        {SDL_SCANCODE_SEMICOLON, 0x27, false},
        {SDL_SCANCODE_APOSTROPHE, 0x28, false},
        {SDL_SCANCODE_GRAVE, 0x29, false},
        {SDL_SCANCODE_LSHIFT, 0x2A, false},
        {SDL_SCANCODE_BACKSLASH, 0x2B, false},
        {SDL_SCANCODE_Z, 0x2C, false},
        {SDL_SCANCODE_X, 0x2D, false},
        {SDL_SCANCODE_C, 0x2E, false},
        {SDL_SCANCODE_V, 0x2F, false},
        {SDL_SCANCODE_B, 0x30, false},
        {SDL_SCANCODE_N, 0x31, false},
        {SDL_SCANCODE_M, 0x32, false},
        {SDL_SCANCODE_COMMA, 0x33, false},
        {SDL_SCANCODE_PERIOD, 0x34, false},
        {SDL_SCANCODE_SLASH, 0x35, false},
        {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
        {SDL_SCANCODE_RSHIFT, 0x36, false},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
        {SDL_SCANCODE_LALT, 0x38, false},
        {SDL_SCANCODE_RALT, 0x38, true},
        {SDL_SCANCODE_SPACE, 0x39, false},
        {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
        {SDL_SCANCODE_F1, 0x3B, false},
        {SDL_SCANCODE_F2, 0x3C, false},
        {SDL_SCANCODE_F3, 0x3D, false},
        {SDL_SCANCODE_F4, 0x3E, false},
        {SDL_SCANCODE_F5, 0x3F, false},
        {SDL_SCANCODE_F6, 0x40, false},
        {SDL_SCANCODE_F7, 0x41, false},
        {SDL_SCANCODE_F8, 0x42, false},
        {SDL_SCANCODE_F9, 0x43, false},
        {SDL_SCANCODE_F10, 0x44, false},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
        {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
        {SDL_SCANCODE_HOME, 0x47, true},
        {SDL_SCANCODE_UP, 0x48, true},
        {SDL_SCANCODE_PAGEUP, 0x49, true},
        {SDL_SCANCODE_KP_MINUS, 0x4A, false},
        {SDL_SCANCODE_LEFT, 0x4B, true},
        {SDL_SCANCODE_RIGHT, 0x4D, true},
        {SDL_SCANCODE_KP_PLUS, 0x4E, false},
        {SDL_SCANCODE_END, 0x4F, true},
        {SDL_SCANCODE_DOWN, 0x50, true},
        {SDL_SCANCODE_PAGEDOWN, 0x51, true},
        {SDL_SCANCODE_INSERT, 0x52, true},
        {SDL_SCANCODE_DELETE, 0x53, true},
        {SDL_SCANCODE_F11, 0x57, false},
        {SDL_SCANCODE_F12, 0x58, false},
        {SDL_SCANCODE_LGUI, 0x5B, true},
        {SDL_SCANCODE_RGUI, 0x5C, true},
        {SDL_SCANCODE_APPLICATION, 0x5D, true},
    };
    // A linear search of the table. Keys that share a set-1 code differ only in the extended flag:
    // Return and keypad Enter are both 0x1C, the latter extended, and the navigation keys and
    // right-hand Control and Alt are marked extended too.
    for (const auto& entry : table) {
        if (entry.sdl == sc) {
            *extended = entry.extended;
            return entry.pc;
        }
    }
    return 0;
}

LPARAM KeyLParam(int scanCode, bool extended, bool altDown, bool wasDown, bool release)
{
    // Bit 0 is the repeat count of 1 and the scan code fills bits 16–23. The A key, scan 0x1E with
    // no flags, gives 0x001E0001; its release after being down adds bits 30 and 31, giving
    // 0xC01E0001.
    uint32_t value = 1u | (uint32_t(scanCode & 0xff) << 16);
    if (extended)
        value |= 1u << 24;
    if (altDown)
        value |= 1u << 29;
    if (wasDown)
        value |= 1u << 30;
    if (release)
        value |= 1u << 31;
    return static_cast<LPARAM>(value);
}

namespace {

// A function-local static shared by every thread; the atomics let input code write entries while
// any thread reads them without a lock.
std::array<std::atomic<bool>, 256>& AsyncState()
{
    static std::array<std::atomic<bool>, 256> state {};
    return state;
}

// down holds whether each key is held; toggled is the low bit GetKeyState reports.
struct ThreadKeys {
    std::array<uint8_t, 256> down {};
    std::array<uint8_t, 256> toggled {};
};

ThreadKeys& ThreadState()
{
    thread_local ThreadKeys keys;
    return keys;
}

// Mouse buttons, whose thread state GetKeyState combines with the physical state.
bool IsMouseVk(int vk)
{
    return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON || vk == VK_XBUTTON1 || vk == VK_XBUTTON2;
}

// The toggle flips only on an up-to-down change, so auto-repeat key-downs leave it alone: pressing
// Caps Lock once sets toggled to 1, repeats keep it at 1, and the next fresh press sets it back to
// 0.
void SetThreadKey(int vk, bool down)
{
    ThreadKeys& keys = ThreadState();
    if (down && !keys.down[vk & 0xff])
        keys.toggled[vk & 0xff] ^= 1;
    keys.down[vk & 0xff] = down;
}

} // namespace

// Written without reading the old value, so a repeated press or the release of a key already up
// changes nothing.
void SetAsyncKeyDown(int vk, bool down)
{
    AsyncState()[vk & 0xff] = down;
}

// A generic modifier counts as down when either side or the generic entry itself is down, since
// input may have been recorded under any of the three.
bool IsAsyncKeyDown(int vk)
{
    auto& state = AsyncState();
    switch (vk) {
    case VK_SHIFT:
        return state[VK_LSHIFT] || state[VK_RSHIFT] || state[VK_SHIFT];
    case VK_CONTROL:
        return state[VK_LCONTROL] || state[VK_RCONTROL] || state[VK_CONTROL];
    case VK_MENU:
        return state[VK_LMENU] || state[VK_RMENU] || state[VK_MENU];
    default:
        return state[vk & 0xff];
    }
}

// Messages other than key and button messages leave the thread state as it is.
void UpdateThreadKeyState(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        const int vk = static_cast<int>(msg.wParam & 0xff);
        // The generic key is set first and then the sided one, so both GetKeyState(VK_SHIFT) and
        // GetKeyState(VK_LSHIFT) answer.
        SetThreadKey(vk, down);
        const bool extended = (msg.lParam >> 24) & 1;
        const int scan = (msg.lParam >> 16) & 0xff;
        // Right Shift has set-1 code 0x36 with no extended bit, so its side comes from the scan
        // code; right Control and right Alt carry the extended bit instead, as in ScanCodeOfSdl's
        // table.
        if (vk == VK_SHIFT)
            SetThreadKey(scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
        else if (vk == VK_CONTROL)
            SetThreadKey(extended ? VK_RCONTROL : VK_LCONTROL, down);
        else if (vk == VK_MENU)
            SetThreadKey(extended ? VK_RMENU : VK_LMENU, down);
        break;
    }
    // A double-click message counts as a press, since it takes the place of the second
    // button-down.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetThreadKey(VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
        SetThreadKey(VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        SetThreadKey(VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
        SetThreadKey(VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        SetThreadKey(VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
        SetThreadKey(VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

// Reads the physical table, not the thread's, so the flags describe the moment of the call rather
// than the messages taken.
WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    if (IsAsyncKeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsAsyncKeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsAsyncKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsAsyncKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    if (IsAsyncKeyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsAsyncKeyDown(VK_XBUTTON1))
        flags |= MK_XBUTTON1;
    if (IsAsyncKeyDown(VK_XBUTTON2))
        flags |= MK_XBUTTON2;
    return flags;
}

} // namespace platform::user

using namespace platform::user;

// The low bit is the toggle and the high bit whether the key is down, so a held key gives a
// negative SHORT and callers can test < 0; Caps Lock toggled on and held gives 0x8001.
SHORT GetKeyState(int vk)
{
    auto& keys = ThreadState();
    auto isDown = [&](int key) { return keys.down[key & 0xff] != 0; };
    bool down;
    switch (vk) {
    case VK_SHIFT:
        down = isDown(VK_SHIFT) || isDown(VK_LSHIFT) || isDown(VK_RSHIFT);
        break;
    case VK_CONTROL:
        down = isDown(VK_CONTROL) || isDown(VK_LCONTROL) || isDown(VK_RCONTROL);
        break;
    case VK_MENU:
        down = isDown(VK_MENU) || isDown(VK_LMENU) || isDown(VK_RMENU);
        break;
    default:
        // A mouse button counts as down when either table says so; other keys use the thread table
        // alone.
        down = IsMouseVk(vk) ? IsAsyncKeyDown(vk) || isDown(vk) : isDown(vk);
        break;
    }
    // The toggle is read for the exact vk asked, even for the generic modifiers.
    uint16_t value = keys.toggled[vk & 0xff] ? 1 : 0;
    if (down)
        value |= 0x8000;
    return static_cast<SHORT>(value);
}

// Only the down bit is reported: no toggle bit and no pressed-since-last-call bit.
SHORT GetAsyncKeyState(int vk)
{
    return static_cast<SHORT>(IsAsyncKeyDown(vk) ? 0x8000 : 0);
}

// The thread id is ignored: every thread reports the same layout.
HKL GetKeyboardLayout(DWORD)
{
    // Language 0x0409 (English, United States) in both halves: the layer's text is UTF-8
    // whatever the keyboard, so programs need no per-language handling.
    return reinterpret_cast<HKL>(static_cast<uintptr_t>(0x04090409));
}
