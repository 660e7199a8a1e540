// Message boxes: a window of the layer's own with the text and the buttons, run in a modal loop
// of its own. The loop hands the box its messages and lets every window paint; the thread's other
// windows take no input while the box is up (as a disabled owner takes none), and their other
// messages wait until it is gone, so nothing the program was in the middle of runs again under
// it. The thread's message filter hooks see every message first: a program whose way out must
// stay open while a box is up (a screensaver) takes what it needs there. A quit message ends the
// box and stays posted for the loop above it. A quit request from outside (a signal) ends the box
// and keeps any later one from showing, as does the loss of the box's owner: a preview whose host
// window closed, or another program's window that has closed before the box came.
//
// A run without a desktop must never block on one: the caption and text go to standard error and
// the default button answers. An error box's caption and text go there with a desktop too. A box
// asked for on a thread that does not own the windows is SDL's.

#include "platform/d3d9/WindowPresenterInstall.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/user/DesktopPresence.h"
#include "platform/win32/user/DialogPaint.h"
#include "platform/win32/user/ModalLoop.h"
#include "platform/win32/user/Video.h"
#include "platform/win32/user/WindowTable.h"

#include <wingdi.h>
#include <winuser.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace platform::user;

namespace {

struct Button {
    int id;
    const char* text;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// Esc answers Cancel, else No, else the only button; 0 when it answers nothing.
int EscapeAnswer(const std::vector<Button>& buttons)
{
    for (int wanted : {IDCANCEL, IDNO})
        for (const Button& button : buttons)
            if (button.id == wanted)
                return wanted;
    return buttons.size() == 1 ? buttons[0].id : 0;
}

constexpr int kMargin = 16;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;

struct Box {
    std::vector<Button> buttons;
    std::string text;
    HFONT font = nullptr;
    RECT textRect {};
    std::vector<RECT> buttonRects;
    size_t focus = 0;
    int held = -1; // the button the mouse pressed
    int answer = 0;
};

std::map<HWND, Box*>& Boxes()
{
    static auto* boxes = new std::map<HWND, Box*>();
    return *boxes;
}

Box* BoxOf(HWND hwnd)
{
    auto found = Boxes().find(hwnd);
    return found == Boxes().end() ? nullptr : found->second;
}

void Paint(HWND hwnd, const Box& box)
{
    PAINTSTRUCT paint;
    HGDIOBJ old = nullptr;
    HDC dc = BeginFacePaint(hwnd, box.font, &paint, &old);
    if (!dc)
        return;
    PaintText(dc, box.text, box.textRect, kDialogText, DT_LEFT | DT_WORDBREAK);
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const bool focused = i == box.focus;
        PaintPushButton(dc, box.buttonRects[i], box.buttons[i].text, kDialogText,
            box.held == static_cast<int>(i), focused, focused);
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &paint);
}

int ButtonAt(const Box& box, LPARAM lParam)
{
    const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (size_t i = 0; i < box.buttonRects.size(); ++i) {
        const RECT& r = box.buttonRects[i];
        if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Box* box = BoxOf(hwnd);
    if (!box)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, *box);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            box->answer = box->buttons[box->focus].id;
        } else if (wParam == VK_ESCAPE) {
            box->answer = EscapeAnswer(box->buttons);
        } else if (wParam == VK_TAB || wParam == VK_RIGHT || wParam == VK_LEFT) {
            const size_t count = box->buttons.size();
            const bool back = wParam == VK_LEFT || (wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
            box->focus = (box->focus + (back ? count - 1 : 1)) % count;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
        box->held = ButtonAt(*box, lParam);
        if (box->held >= 0) {
            box->focus = static_cast<size_t>(box->held);
            SetCapture(hwnd);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        const int held = box->held;
        box->held = -1;
        ReleaseCapture();
        if (held >= 0 && ButtonAt(*box, lParam) == held)
            box->answer = box->buttons[static_cast<size_t>(held)].id;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_CLOSE:
        // The caption's close button answers as Esc does, when Esc answers anything.
        box->answer = EscapeAnswer(box->buttons);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        || (message >= WM_NCMOUSEMOVE && message <= WM_NCLBUTTONUP);
}

// The box's window, sized to its text (wrapped at a third of the screen, at least 320 pixels) and
// buttons, centred on the owner or the screen; null when it cannot be made.
HWND MakeWindow(HWND owner, const char* caption, Box& box)
{
    static const bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = BoxProc;
        wc.lpszClassName = "TidemereMessageBox";
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    RECT text = {0, 0, std::max({320, screenWidth / 3, buttonsWidth}), 0};
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        HGDIOBJ old = SelectObject(dc, box.font);
        DrawTextA(dc, box.text.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    const int clientWidth = std::max<int>(text.right, buttonsWidth) + 2 * kMargin;
    const int clientHeight = (text.bottom - text.top) + kButtonHeight + 3 * kMargin;
    box.textRect = RECT {kMargin, kMargin, kMargin + text.right, kMargin + text.bottom};
    int x = (clientWidth - buttonsWidth) / 2;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const int top = clientHeight - kMargin - kButtonHeight;
        box.buttonRects.push_back(RECT {x, top, x + kButtonWidth, top + kButtonHeight});
        x += kButtonWidth + kButtonGap;
    }
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&frame, style, FALSE);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT around = {0, 0, screenWidth, screenHeight};
    if (owner && IsWindow(owner))
        GetWindowRect(owner, &around);
    const int left = std::max(0, (around.left + around.right - width) / 2);
    const int top = std::max(0, (around.top + around.bottom - height) / 2);
    return CreateWindowExA(WS_EX_TOPMOST, "TidemereMessageBox", caption, style, left, top, width, height,
        nullptr, nullptr, nullptr, nullptr);
}

// Whether the window a box is about is gone from the screen: its native window went with the
// host it lived in (a preview), or it is another program's window that has closed. A box about
// it has nobody left to answer it.
bool OwnerGone(HWND owner)
{
    if (!owner)
        return false;
    if (WindowPtr window = FindLocal(owner)) {
        WindowPtr top = TopLevelOf(window);
        return top && top->nativeGone;
    }
    return !IsOurHandleValue(owner) && !IsWindow(owner);
}

// The modal loop: the box's answer, the default one when a quit request ended it.
int RunBox(HWND owner, const char* caption, Box& box, int defaultAnswer)
{
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) || QuitRequested() || OwnerGone(owner))
        return -1; // the program is on its way out: no box, the text goes where no desktop sends it
    // A box may come before any Direct3D object made the presenter that shows windows (the
    // install folder's problem at start): without it the box would be there but never painted.
    platform::d3d9::InstallWindowPresenter();
    box.font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    HWND window = MakeWindow(owner, caption, box);
    if (!window) {
        DeleteObject(box.font);
        return -1;
    }
    Boxes()[window] = &box;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);

    std::vector<MSG> waiting;
    bool quit = false;
    int quitCode = 0;
    while (box.answer == 0 && IsWindow(window) && !QuitRequested() && !OwnerGone(owner)
        && TakeModalMessage(&msg, &quit, &quitCode)) {
        if (CallMsgFilterA(&msg, MSGF_MESSAGEBOX))
            continue;
        if (msg.hwnd == window || msg.message == WM_PAINT) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (!IsInput(msg.message)) {
            waiting.push_back(msg);
        }
    }
    Boxes().erase(window);
    if (IsWindow(window))
        DestroyWindow(window);
    DeleteObject(box.font);
    for (const MSG& kept : waiting) {
        if (!kept.hwnd || IsWindow(kept.hwnd))
            PostMessageA(kept.hwnd, kept.message, kept.wParam, kept.lParam);
    }
    if (owner && IsWindow(owner))
        SetFocus(owner);
    if (quit) {
        PostQuitMessage(quitCode);
        return defaultAnswer;
    }
    return box.answer ? box.answer : defaultAnswer;
}

// The icon a box was asked for (MB_ICONERROR, MB_ICONWARNING, ...): the type's icon bits.
UINT IconOf(UINT type)
{
    return type & 0xF0;
}

int SdlBox(HWND owner, const char* title, const char* body, UINT type, const std::vector<Button>& buttons,
    size_t defaultIndex)
{
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].id == EscapeAnswer(buttons))
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData {flags, buttons[i].id, buttons[i].text});
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    const UINT icon = IconOf(type);
    if (icon == MB_ICONERROR)
        kind = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONWARNING)
        kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData box {};
    box.flags = kind;
    box.window = platform::user::OnVideoThread() ? platform::NativeWindowOf(owner) : nullptr;
    box.title = title;
    box.message = body;
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    return SDL_ShowMessageBox(&box, &pressed) == 0 && pressed > 0 ? pressed : -1;
}

void SayOnStandardError(const char* title, const char* body)
{
    std::fprintf(stderr, "%s: %s\n", title, body);
    std::fflush(stderr);
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::vector<Button> buttons = ButtonsOf(type);
    size_t defaultIndex = (type >> 8) & 0x0F;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    const char* title = caption ? caption : "Error";
    const char* body = text ? text : "";
    // An error's text also goes where a terminal or a log keeps it, box or no box.
    const bool error = IconOf(type) == MB_ICONERROR;
    if (error)
        SayOnStandardError(title, body);
    if (platform::user::DesktopPresent()) {
        int answer = -1;
        if (platform::user::EnsureVideo() && platform::user::VideoReady()) {
            Box box;
            box.buttons = buttons;
            box.text = body;
            box.focus = defaultIndex;
            answer = RunBox(owner, title, box, buttons[defaultIndex].id);
        } else {
            answer = SdlBox(owner, title, body, type, buttons, defaultIndex);
        }
        if (answer > 0)
            return answer;
    }
    if (!error)
        SayOnStandardError(title, body);
    return buttons[defaultIndex].id;
}
