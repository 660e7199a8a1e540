// Accelerator tables: a table registered by the program turns exactly its key combinations into
// WM_COMMAND, before any character is made from them.

#include "platform/win32/NativeWindow.h"
#include "platform/win32/user/ProgramResources.h"
#include "tests/platform/user/RecordingWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using tmtest::RecordingWindow;

// Only type, window, state, sym and scancode are set; the modifier state is left zero.
SDL_Event Key(Uint32 window, bool down, SDL_Keycode sym, SDL_Scancode scancode)
{
    SDL_Event e {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event Text(Uint32 window, const char* text)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    return e;
}

struct Press {
    SDL_Keycode sym;
    SDL_Scancode scancode;
};

struct Case {
    const char* name;
    std::vector<Press> keys; // pressed in order, released in reverse
    const char* text; // typed by the last key, if any
    int command; // 0: none
    bool character; // whether a WM_CHAR/WM_SYSCHAR reaches the window
};

TEST(Accelerators, TheProgramTableTurnsItsKeysIntoCommands)
{
    // Five entries. 'X' and VK_RETURN count only with Alt held. No entry has FSHIFT or FCONTROL.
    static const ACCEL keys[] = {
        {FVIRTKEY, VK_ESCAPE, 40006},
        {FVIRTKEY | FALT, 'X', 40006},
        {FVIRTKEY | FALT, VK_RETURN, 40003},
        {FVIRTKEY, VK_SPACE, 40013},
        {FVIRTKEY, VK_F1, 40015},
    };
    // Registered under id 113. Only that id loads, so id 114 gives nullptr.
    platform::RegisterAcceleratorTable(113, keys, 5);
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(113));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(114)), nullptr);

    RecordingWindow window(WS_POPUP | WS_VISIBLE, 100, 100);
    const Uint32 id = SDL_GetWindowID(platform::NativeWindowOf(window.hwnd()));
    const Press alt {SDLK_LALT, SDL_SCANCODE_LALT};
    const Press shift {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT};
    const Press ctrl {SDLK_LCTRL, SDL_SCANCODE_LCTRL};
    const Press x {SDLK_x, SDL_SCANCODE_X};
    const Press space {SDLK_SPACE, SDL_SCANCODE_SPACE};
    const Press f1 {SDLK_F1, SDL_SCANCODE_F1};
    const std::vector<Case> cases = {
        {"Esc", {{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}}, nullptr, 40006, false},
        {"Alt+X", {alt, x}, "x", 40006, false},
        {"Alt+Enter", {alt, {SDLK_RETURN, SDL_SCANCODE_RETURN}}, nullptr, 40003, false},
        {"Space: no character for it", {space}, " ", 40013, false},
        {"F1", {f1}, nullptr, 40015, false},
        {"X alone types", {x}, "x", 0, true},
        {"Shift+Space is not Space", {shift, space}, " ", 0, true},
        {"Ctrl+F1 is not F1", {ctrl, f1}, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.Clear();
        // Key downs, then the text of the last key, then key ups in reverse. All of them are
        // queued before any message is pumped.
        for (size_t i = 0; i < c.keys.size(); ++i) {
            SDL_Event e = Key(id, true, c.keys[i].sym, c.keys[i].scancode);
            SDL_PushEvent(&e);
        }
        if (c.text) {
            SDL_Event e = Text(id, c.text);
            SDL_PushEvent(&e);
        }
        for (size_t i = c.keys.size(); i-- > 0;) {
            SDL_Event e = Key(id, false, c.keys[i].sym, c.keys[i].scancode);
            SDL_PushEvent(&e);
        }
        // Pumped with the table, so accelerator translation runs before character messages are
        // made.
        tmtest::PumpMessages(window.hwnd(), table);
        int command = 0;
        bool character = false;
        for (auto r : window.Messages()) {
            if (r.message == WM_COMMAND) {
                // The last WM_COMMAND is kept. HIWORD 1 marks a command from an accelerator; 0
                // would mean a menu.
                command = LOWORD(r.wParam);
                EXPECT_EQ(HIWORD(r.wParam), 1) << "from an accelerator";
            }
            // Space makes a command and must make no WM_CHAR. Shift+Space matches no entry and
            // types " ". Ctrl+F1 neither matches nor types.
            character |= r.message == WM_CHAR || r.message == WM_SYSCHAR;
        }
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(character, c.character);
    }
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // The second destroy fails because the handle is already gone.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
}

} // namespace
