// SDL events in, window messages out: what a program sees for each kind of input, with Windows'
// packing of wParam and lParam.

#include "platform/win32/NativeWindow.h"
#include "tests/platform/user/RecordingWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {
namespace sdl_message_test {

using tmtest::RecordingWindow;
constexpr WPARAM kSelf = RecordingWindow::kSelf;

struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Expected> expected;
};

// SDL ID of the window whose messages are being checked. Every event builder stamps it into its
// event so the layer routes the event to that window, and each test sets it after creating its
// window.
Uint32 g_window = 0;

SDL_Event Motion(int x, int y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = g_window;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// clicks is always 1, so a double click in the expectations comes from the layer's own check on
// two presses, not from SDL's count.
SDL_Event Button(bool down, Uint8 button, int x, int y)
{
    SDL_Event e {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = g_window;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A flipped wheel reverses the sign, so Wheel(1, true) is expected to come out as -120.
SDL_Event Wheel(int y, bool flipped = false)
{
    SDL_Event e {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = g_window;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false)
{
    SDL_Event e {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = g_window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

// The event is zero-filled and at most size - 1 bytes are copied, so the text stays terminated
// even when it is cut short.
SDL_Event Text(const char* text)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = g_window;
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = g_window;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Keystroke lParam as Windows packs it: a repeat count of 1 in bits 0–15 and the scan code in bits
// 16–23. For example, Down(0x21) is 0x00210001.
constexpr LPARAM Down(int scan)
{
    return static_cast<LPARAM>(1u | (static_cast<uint32_t>(scan) << 16));
}
// Adds bit 30 (the key was down) and bit 31 (it is being released). For example, Up(0x21) is
// 0xC0210001.
constexpr LPARAM Up(int scan)
{
    return static_cast<LPARAM>(1u | (static_cast<uint32_t>(scan) << 16) | (1u << 30) | (1u << 31));
}
// Bit 29 marks a key pressed while Alt is held. The final Alt release in the table carries no bit
// 29 because Alt is up by then.
constexpr LPARAM WithAlt(LPARAM lParam)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(lParam) | (1u << 29));
}
// Bit 30 on a key-down means the key was already down, which is how auto-repeat shows.
constexpr LPARAM Repeated(LPARAM lParam)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(lParam) | (1u << 30));
}
// Client coordinates with x in the low word: Point(10, 20) is 0x0014000A.
LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}
// What WM_SETCURSOR carries: the hit-test result HTCLIENT in the low word and the mouse message
// that caused it in the high word.
LPARAM CursorNotice(UINT mouseMessage)
{
    return MAKELPARAM(HTCLIENT, mouseMessage);
}

TEST(SdlMessages, EachEventArrivesAsItsWindowsMessages)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, 160, 120);
    SDL_Window* native = platform::NativeWindowOf(window.hwnd());
    ASSERT_NE(native, nullptr) << "the offscreen driver makes native windows";
    g_window = SDL_GetWindowID(native);
    // Wheel messages carry the cursor's screen position instead of the event's coordinates, so the
    // cursor is placed at the spot (300, 200) that the wheel cases expect.
    SetCursorPos(300, 200);

    // Cases run in order: later ones rely on the window state earlier ones leave.
    const std::vector<Case> cases = {
        {"mouse move", {Motion(10, 20)},
            {{WM_SETCURSOR, kSelf, CursorNotice(WM_MOUSEMOVE)}, {WM_MOUSEMOVE, 0, Point(10, 20)}}},
        {"left click", {Button(true, SDL_BUTTON_LEFT, 5, 6), Button(false, SDL_BUTTON_LEFT, 5, 6)},
            {{WM_SETCURSOR, kSelf, CursorNotice(WM_LBUTTONDOWN)}, {WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 6)},
                {WM_SETCURSOR, kSelf, CursorNotice(WM_LBUTTONUP)}, {WM_LBUTTONUP, 0, Point(5, 6)}}},
        {"second click at once: a double click for a CS_DBLCLKS class",
            {Button(true, SDL_BUTTON_LEFT, 6, 6), Button(false, SDL_BUTTON_LEFT, 6, 6)},
            {{WM_SETCURSOR, kSelf, CursorNotice(WM_LBUTTONDBLCLK)},
                {WM_LBUTTONDBLCLK, MK_LBUTTON, Point(6, 6)},
                {WM_SETCURSOR, kSelf, CursorNotice(WM_LBUTTONUP)}, {WM_LBUTTONUP, 0, Point(6, 6)}}},
        {"right press far away is a single click", {Button(true, SDL_BUTTON_RIGHT, 90, 70)},
            {{WM_SETCURSOR, kSelf, CursorNotice(WM_RBUTTONDOWN)},
                {WM_RBUTTONDOWN, MK_RBUTTON, Point(90, 70)}}},
        {"move with the right button held", {Motion(91, 71), Button(false, SDL_BUTTON_RIGHT, 91, 71)},
            {{WM_SETCURSOR, kSelf, CursorNotice(WM_MOUSEMOVE)}, {WM_MOUSEMOVE, MK_RBUTTON, Point(91, 71)},
                {WM_SETCURSOR, kSelf, CursorNotice(WM_RBUTTONUP)}, {WM_RBUTTONUP, 0, Point(91, 71)}}},
        {"wheel up one notch, in screen coordinates", {Wheel(1)},
            {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), Point(300, 200)}}},
        {"wheel down two notches", {Wheel(-2)},
            {{WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), Point(300, 200)}}},
        {"flipped wheel", {Wheel(1, true)},
            {{WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), Point(300, 200)}}},
        {"letter with its text",
            {Key(true, SDLK_f, SDL_SCANCODE_F), Text("f"), Key(false, SDLK_f, SDL_SCANCODE_F)},
            {{WM_KEYDOWN, 'F', Down(0x21)}, {WM_CHAR, 'f', Down(0x21)}, {WM_KEYUP, 'F', Up(0x21)}}},
        {"auto-repeat sets the previous-state bit",
            {Key(true, SDLK_w, SDL_SCANCODE_W), Key(true, SDLK_w, SDL_SCANCODE_W, true),
                Key(false, SDLK_w, SDL_SCANCODE_W)},
            {{WM_KEYDOWN, 'W', Down(0x11)}, {WM_KEYDOWN, 'W', Repeated(Down(0x11))},
                {WM_KEYUP, 'W', Up(0x11)}}},
        {"non-ASCII text: one character per UTF-16 unit",
            {Key(true, SDLK_e, SDL_SCANCODE_E), Text("\xc3\xa9\xf0\x9f\x90\x9f"),
                Key(false, SDLK_e, SDL_SCANCODE_E)},
            {{WM_KEYDOWN, 'E', Down(0x12)}, {WM_CHAR, 0xE9, Down(0x12)}, {WM_CHAR, 0xD83D, Down(0x12)},
                {WM_CHAR, 0xDC1F, Down(0x12)}, {WM_KEYUP, 'E', Up(0x12)}}},
        {"Enter types a carriage return",
            {Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN), Key(false, SDLK_RETURN, SDL_SCANCODE_RETURN)},
            {{WM_KEYDOWN, VK_RETURN, Down(0x1C)}, {WM_CHAR, 13, Down(0x1C)},
                {WM_KEYUP, VK_RETURN, Up(0x1C)}}},
        {"Ctrl+C types control character 3",
            {Key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL), Key(true, SDLK_c, SDL_SCANCODE_C),
                Key(false, SDLK_c, SDL_SCANCODE_C), Key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL)},
            {{WM_KEYDOWN, VK_CONTROL, Down(0x1D)}, {WM_KEYDOWN, 'C', Down(0x2E)}, {WM_CHAR, 3, Down(0x2E)},
                {WM_KEYUP, 'C', Up(0x2E)}, {WM_KEYUP, VK_CONTROL, Up(0x1D)}}},
        {"Alt combinations are system keys",
            {Key(true, SDLK_LALT, SDL_SCANCODE_LALT), Key(true, SDLK_x, SDL_SCANCODE_X),
                Key(false, SDLK_x, SDL_SCANCODE_X), Key(false, SDLK_LALT, SDL_SCANCODE_LALT)},
            {{WM_SYSKEYDOWN, VK_MENU, WithAlt(Down(0x38))}, {WM_SYSKEYDOWN, 'X', WithAlt(Down(0x2D))},
                {WM_SYSCHAR, 'x', WithAlt(Down(0x2D))}, {WM_SYSCOMMAND, SC_KEYMENU, 'x'},
                {WM_SYSKEYUP, 'X', WithAlt(Up(0x2D))}, {WM_SYSKEYUP, VK_MENU, Up(0x38)}}},
        {"keyboard leaves", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
            {{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_KILLFOCUS, 0, 0}, {WM_ACTIVATEAPP, FALSE, 0}}},
        {"keyboard comes back", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
            {{WM_ACTIVATEAPP, TRUE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_SETFOCUS, 0, 0}}},
        {"minimise and restore",
            {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
            {{WM_SIZE, SIZE_MINIMIZED, 0}, {WM_SIZE, SIZE_RESTORED, Point(160, 120)}}},
        {"a resize by the user is framed as a size-move",
            {WindowEvent(SDL_WINDOWEVENT_RESIZED, 200, 150),
                WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 150)},
            {{WM_ENTERSIZEMOVE, 0, 0}, {WM_SIZE, SIZE_RESTORED, Point(200, 150)}, {WM_EXITSIZEMOVE, 0, 0}}},
        {"the close box asks through the system menu command", {WindowEvent(SDL_WINDOWEVENT_CLOSE)},
            {{WM_SYSCOMMAND, SC_CLOSE, 0}, {WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}, {WM_NCDESTROY, 0, 0}}},
    };

    // Each case starts from an empty log, pushes its events and pumps once, so it sees only its
    // own messages. The close case must come last because it destroys the window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.Clear();
        for (SDL_Event event : c.events)
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        tmtest::PumpMessages();
        const auto got = window.Messages();
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].message, c.expected[i].message);
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam);
            // Only the low 32 bits are compared. LPARAM is wider, and a value with bit 31 set, as
            // Up gives, may be sign-extended or zero-extended depending on how it was built.
            EXPECT_EQ(static_cast<uint32_t>(got[i].lParam), static_cast<uint32_t>(c.expected[i].lParam));
        }
    }
    // The close case ran through WM_DESTROY and WM_NCDESTROY, so the window is gone here; the
    // RecordingWindow destructor checks IsWindow before destroying.
    EXPECT_FALSE(IsWindow(window.hwnd()));
}

TEST(SdlMessages, KeyStateFollowsTheMessagesTaken)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, 100, 100);
    g_window = SDL_GetWindowID(platform::NativeWindowOf(window.hwnd()));
    SDL_Event down = Key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    SDL_PushEvent(&down);
    MSG msg;
    // Physical state changes as soon as the input arrives; the thread's state when it takes it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    // Once WM_KEYDOWN is taken, both the generic VK_SHIFT and the side-specific VK_LSHIFT read as
    // down, that is, negative with the high bit set.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    SDL_Event up = Key(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    SDL_PushEvent(&up);
    tmtest::PumpMessages();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST(SdlMessages, MouseInputGoesToTheChildUnderTheCursorOrTheCapture)
{
    RecordingWindow parent(WS_POPUP | WS_VISIBLE, 200, 200);
    // The child sits at (100, 80) inside the parent and shares its native SDL window, so SDL
    // reports every position relative to the parent.
    RecordingWindow child(WS_CHILD | WS_VISIBLE, 50, 40, parent.hwnd(), 100, 80);
    g_window = SDL_GetWindowID(platform::NativeWindowOf(parent.hwnd()));
    ASSERT_EQ(platform::NativeWindowOf(child.hwnd()), platform::NativeWindowOf(parent.hwnd()));

    // Returns the first WM_MOUSEMOVE sent to w itself; both windows write to the same log, so the
    // hwnd filter is needed.
    auto lastMouse = [&](const RecordingWindow& w) {
        for (auto r : w.Messages()) {
            if (r.hwnd == w.hwnd() && r.message == WM_MOUSEMOVE)
                return r;
        }
        return tmtest::Recorded {};
    };
    SDL_Event inside = Motion(110, 90);
    SDL_PushEvent(&inside);
    tmtest::PumpMessages();
    // Parent position (110, 90) lies inside the child's 50 by 40 rectangle and becomes (110 - 100,
    // 90 - 80) = (10, 10) in the child.
    EXPECT_EQ(lastMouse(child).lParam, Point(10, 10));

    parent.Clear();
    // While the child holds the capture, a move over the parent outside the child still goes to
    // the child, at (20 - 100, 30 - 80) = (-80, -50).
    SetCapture(child.hwnd());
    SDL_Event outside = Motion(20, 30);
    SDL_PushEvent(&outside);
    tmtest::PumpMessages();
    const auto captured = lastMouse(child);
    EXPECT_EQ(captured.hwnd, child.hwnd());
    // GET_X_LPARAM reads the low word as signed, so -80 survives the 16-bit packing.
    EXPECT_EQ(GET_X_LPARAM(captured.lParam), -80) << "signed client coordinates";
    EXPECT_EQ(GET_Y_LPARAM(captured.lParam), -50);
    ReleaseCapture();
}

struct ImeRecord {
    UINT message;
    LPARAM lParam;
    std::u16string text; // what ImmGetCompositionStringW answered while the message was handled
};
std::vector<ImeRecord> g_imeLog;

LRESULT CALLBACK ImeProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION || message == WM_CHAR) {
        // WM_CHAR stores its character from wParam in the lParam field, so one record type covers
        // all three messages.
        g_imeLog.push_back({message, message == WM_CHAR ? LPARAM(wParam) : lParam, u""});
    } else if (message == WM_IME_COMPOSITION) {
        HIMC context = ImmGetContext(hwnd);
        // GCS_RESULTSTR in lParam marks a finished string; otherwise the string still being
        // composed is read.
        const DWORD index = (lParam & GCS_RESULTSTR) ? GCS_RESULTSTR : GCS_COMPSTR;
        // With a null buffer the call returns the size in bytes; halving it gives UTF-16 units,
        // and the second call fills the string.
        std::u16string text(size_t(ImmGetCompositionStringW(context, index, nullptr, 0)) / 2, u'\0');
        ImmGetCompositionStringW(context, index, &text[0], DWORD(text.size() * 2));
        ImmReleaseContext(hwnd, context);
        g_imeLog.push_back({message, lParam, text});
    }
    // DefWindowProcA is what turns a result string into WM_CHAR, which is why the first case
    // expects WM_CHAR after WM_IME_ENDCOMPOSITION.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

SDL_Event Editing(const char* text)
{
    SDL_Event e {};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = g_window;
    std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
    return e;
}

TEST(SdlMessages, CompositionsArriveAsImeMessagesWithTheirStrings)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = ImeProcedure;
    wc.lpszClassName = "ImeRecorder";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND hwnd = CreateWindowExA(
        0, "ImeRecorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    g_window = SDL_GetWindowID(platform::NativeWindowOf(hwnd));
    SetFocus(hwnd);

    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<ImeRecord> expected;
    };
    const Case cases[] = {
        {"composed, then the result; the default procedure types it",
            {Editing("k"), Editing("\xe3\x81\x8b"), Text("\xe8\x9f\xb9")},
            {{WM_IME_STARTCOMPOSITION, 0, u""}, {WM_IME_COMPOSITION, GCS_COMPSTR, u"k"},
                {WM_IME_COMPOSITION, GCS_COMPSTR, u"\u304B"}, {WM_IME_COMPOSITION, GCS_RESULTSTR, u"\u87F9"},
                {WM_IME_ENDCOMPOSITION, 0, u""}, {WM_CHAR, 0x87F9, u""}}},
        {"a cancelled composition types nothing", {Editing("abc"), Editing("")},
            {{WM_IME_STARTCOMPOSITION, 0, u""}, {WM_IME_COMPOSITION, GCS_COMPSTR, u"abc"},
                {WM_IME_COMPOSITION, GCS_COMPSTR, u""}, {WM_IME_ENDCOMPOSITION, 0, u""}}},
        {"text without a composition is plain characters", {Editing(""), Text("a")}, {{WM_CHAR, 'a', u""}}},
    };
    // In the first case a result ends the composition. In the second, an empty editing string
    // cancels it and no character is typed. In the third, an empty editing string with nothing
    // being composed produces no IME message, and the text arrives as a plain WM_CHAR.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_imeLog.clear();
        for (SDL_Event event : c.events)
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        tmtest::PumpMessages();
        // The non-ASCII key case above expects its second character as the two units 0xD83D and
        // 0xDC1F, since it does not fit in one UTF-16 unit.
        ASSERT_EQ(c.expected.size(), g_imeLog.size());
        for (size_t i = 0; i < g_imeLog.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.expected[i].message, g_imeLog[i].message);
            EXPECT_EQ(c.expected[i].lParam, g_imeLog[i].lParam);
            EXPECT_TRUE(c.expected[i].text == g_imeLog[i].text);
        }
    }
    EXPECT_TRUE(ImmIsIME(GetKeyboardLayout(0))) << "an input method has composed";
    DestroyWindow(hwnd);
}

int g_draggedMoves = 0;

// Sends the caption press on a move with the left button held, as a window without a caption that
// wants to be dragged by its body does.
LRESULT CALLBACK DragProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts every move that reaches the procedure. While the system drags the window, moves go to
    // the drag instead, which the test sees as this counter staying at zero.
    if (message == WM_MOUSEMOVE) {
        ++g_draggedMoves;
        // Only the left button alone, exactly MK_LBUTTON, starts a drag.
        if (wParam == MK_LBUTTON)
            SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(SdlMessages, ACaptionPressDragsTheWindowUntilTheButtonGoesUp)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DragProcedure;
    wc.lpszClassName = "CaptionDragger";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND hwnd = CreateWindowExA(
        0, "CaptionDragger", "", WS_POPUP | WS_VISIBLE, 50, 60, 100, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    g_window = SDL_GetWindowID(platform::NativeWindowOf(hwnd));
    const auto step = [](SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        tmtest::PumpMessages();
    };
    // The window starts at (50, 60). The press followed by the first move makes the procedure ask
    // for the drag.
    step(Button(true, SDL_BUTTON_LEFT, 10, 10));
    step(Motion(12, 11)); // the window asks to be dragged
    g_draggedMoves = 0;
    step(Motion(22, 21)); // ten pixels right and down on the screen
    RECT r {};
    GetWindowRect(hwnd, &r);
    // A move of (22 - 12, 21 - 11) = (10, 10) carries the window from (50, 60) to (60, 70).
    EXPECT_EQ(60, r.left);
    EXPECT_EQ(70, r.top);
    EXPECT_EQ(0, g_draggedMoves) << "the drag takes the mouse";
    step(Button(false, SDL_BUTTON_LEFT, 12, 11));
    // After the release, the move reaches the procedure again (one counted move) and no longer
    // moves the window.
    step(Motion(30, 30));
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(60, r.left) << "the drag ends with the button";
    EXPECT_EQ(1, g_draggedMoves);
    DestroyWindow(hwnd);
}

} // namespace sdl_message_test
} // namespace
