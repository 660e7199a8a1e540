#include "platform/win32/user/SdlEvents.h"

#include "platform/win32/user/Activation.h"
#include "platform/win32/user/ForeignHost.h"
#include "platform/win32/user/FullScreen.h"
#include "platform/win32/user/InputMethod.h"
#include "platform/win32/user/Keyboard.h"
#include "platform/win32/user/Messaging.h"
#include "platform/win32/user/ModalLoop.h"
#include "platform/win32/user/NativeOwnerX11.h"
#include "platform/win32/user/NativeWindows.h"
#include "platform/win32/user/PrivateX11.h"
#include "platform/win32/user/ScreenSize.h"
#include "platform/win32/user/Video.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace platform::user {

namespace {

bool IsOurChild(const Window& window)
{
    return (window.style & WS_CHILD) && !window.foreignParent;
}

// The deepest visible, enabled child of window under a point of its client area; the point is
// turned into that window's client coordinates.
WindowPtr HitChild(const WindowPtr& window, POINT* point)
{
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        children = window->children;
    }
    for (HWND hwnd : children) {
        WindowPtr child = FindLocal(hwnd);
        if (!child || !child->visible || !child->enabled || child->destroying)
            continue;
        const POINT origin = ClientOriginOf(*child);
        const RECT client = ClientRectOf(*child);
        POINT local {point->x - origin.x, point->y - origin.y};
        if (local.x >= 0 && local.y >= 0 && local.x < client.right && local.y < client.bottom) {
            *point = local;
            return HitChild(child, point);
        }
    }
    return window;
}

// Converts a point of the top-level client area into window's client area.
POINT FromTopLevel(const WindowPtr& window, POINT point)
{
    WindowPtr current = window;
    while (current && IsOurChild(*current)) {
        const POINT origin = ClientOriginOf(*current);
        point.x -= origin.x;
        point.y -= origin.y;
        current = FindLocal(current->parent);
    }
    return point;
}

bool InTree(const WindowPtr& window, const WindowPtr& top)
{
    return window && TopLevelOf(window) == top;
}

// Where mouse input at a point of the top-level window goes: the capture window, else the child
// under the point.
WindowPtr MouseTarget(const WindowPtr& top, int x, int y, POINT* client)
{
    if (HWND capture = GetCapture()) {
        if (WindowPtr captured = FindLocal(capture)) {
            const WindowPtr captureTop = TopLevelOf(captured);
            POINT point {x, y};
            if (captureTop != top && captureTop) {
                // The event came from another native window: go through screen coordinates.
                POINT screen {x, y};
                ClientToScreen(top->handle, &screen);
                ScreenToClient(captured->handle, &screen);
                *client = screen;
            } else {
                *client = FromTopLevel(captured, point);
            }
            return captured;
        }
    }
    POINT point {x, y};
    WindowPtr target = HitChild(top, &point);
    *client = point;
    return target;
}

WindowPtr KeyTarget(const WindowPtr& top)
{
    if (WindowPtr focus = FindLocal(GetFocus())) {
        if (InTree(focus, top))
            return focus;
    }
    return top;
}

struct ClickMemory {
    HWND hwnd = nullptr;
    UINT button = 0;
    Uint32 time = 0;
    POINT point {};
    bool armed = false;
};

ClickMemory g_lastClick;

// The mouse on the screen at the last mouse event, and a caption drag in progress.
POINT g_mouseOnScreen {0, 0};
struct CaptionDrag {
    HWND hwnd = nullptr;
    POINT mouseStart {0, 0};
    POINT windowStart {0, 0};
};
CaptionDrag g_captionDrag;

// Where the mouse is on the screen. On a real display the pointer is asked, since events queued
// before a window moved are relative to where the window was.
POINT ScreenPointOf(const WindowPtr& top, int x, int y)
{
    POINT screen {x, y};
    if (VideoIsX11())
        GetCursorPos(&screen);
    else
        ClientToScreen(top->handle, &screen);
    return screen;
}

// A motion or release while a caption drag runs; true when the drag took it.
bool CaptionDragTakes(const WindowPtr& top, const POINT& screen, bool release)
{
    if (!g_captionDrag.hwnd)
        return false;
    if (!FindLocal(g_captionDrag.hwnd) || release || !IsAsyncKeyDown(VK_LBUTTON)) {
        g_captionDrag = CaptionDrag {};
        return release;
    }
    if (top->handle != g_captionDrag.hwnd)
        return true;
    SetWindowPos(g_captionDrag.hwnd, nullptr,
        g_captionDrag.windowStart.x + screen.x - g_captionDrag.mouseStart.x,
        g_captionDrag.windowStart.y + screen.y - g_captionDrag.mouseStart.y, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// Whether a press completes a double click: same window and button, soon enough, close enough.
bool IsDoubleClick(HWND hwnd, UINT button, Uint32 time, POINT screen)
{
    const bool dbl = g_lastClick.armed && g_lastClick.hwnd == hwnd && g_lastClick.button == button
        && time - g_lastClick.time <= GetDoubleClickTime()
        && std::abs(screen.x - g_lastClick.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2
        && std::abs(screen.y - g_lastClick.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
        g_lastClick.armed = false;
    } else {
        g_lastClick = ClickMemory {hwnd, button, time, screen, true};
    }
    return dbl;
}

void MouseButton(const SDL_MouseButtonEvent& event)
{
    WindowPtr top = FindBySdlId(event.windowID);
    if (!top || top->destroying)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    UINT base = 0;
    int vk = 0;
    WPARAM extra = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        base = WM_LBUTTONDOWN;
        vk = VK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        base = WM_RBUTTONDOWN;
        vk = VK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        base = WM_MBUTTONDOWN;
        vk = VK_MBUTTON;
        break;
    case SDL_BUTTON_X1:
        base = WM_XBUTTONDOWN;
        vk = VK_XBUTTON1;
        extra = 1;
        break;
    case SDL_BUTTON_X2:
        base = WM_XBUTTONDOWN;
        vk = VK_XBUTTON2;
        extra = 2;
        break;
    default:
        return;
    }
    SetAsyncKeyDown(vk, down);
    g_mouseOnScreen = ScreenPointOf(top, event.x, event.y);
    if (!down && vk == VK_LBUTTON && CaptionDragTakes(top, g_mouseOnScreen, true))
        return;
    POINT client {};
    WindowPtr target = MouseTarget(top, event.x, event.y, &client);
    if (!target)
        return;
    UINT message = down ? base : base + 1;
    if (down) {
        POINT screen {event.x, event.y};
        ClientToScreen(top->handle, &screen);
        const bool dbl = IsDoubleClick(target->handle, base, event.timestamp, screen);
        if (dbl && target->cls && (target->cls->style & CS_DBLCLKS))
            message = base + 2;
    }
    PostTo(target, message, MAKEWPARAM(MouseKeyFlags(), extra), MAKELPARAM(client.x, client.y));
}

void MouseMotion(const SDL_MouseMotionEvent& event)
{
    WindowPtr top = FindBySdlId(event.windowID);
    if (!top || top->destroying)
        return;
    g_mouseOnScreen = ScreenPointOf(top, event.x, event.y);
    if (CaptionDragTakes(top, g_mouseOnScreen, false))
        return;
    POINT client {};
    WindowPtr target = MouseTarget(top, event.x, event.y, &client);
    if (target)
        PostTo(target, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(client.x, client.y));
}

void MouseWheel(const SDL_MouseWheelEvent& event)
{
    WindowPtr top = FindBySdlId(event.windowID);
    if (!top || top->destroying || event.y == 0)
        return;
    int notches = event.y;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    POINT screen {};
    GetCursorPos(&screen);
    WindowPtr target = KeyTarget(top);
    PostTo(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), notches * WHEEL_DELTA),
        MAKELPARAM(screen.x, screen.y));
}

int SideVirtualKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT:
        return VK_LSHIFT;
    case SDLK_RSHIFT:
        return VK_RSHIFT;
    case SDLK_LCTRL:
        return VK_LCONTROL;
    case SDLK_RCTRL:
        return VK_RCONTROL;
    case SDLK_LALT:
        return VK_LMENU;
    case SDLK_RALT:
        return VK_RMENU;
    default:
        return 0;
    }
}

// The top-level window a key went to when SDL names none. SDL tells of a window's focus only a
// moment after the X server gave it (it waits to see whether the focus stays), and keys typed in
// that moment come without a window: the window with the X focus has them, and is active from now.
WindowPtr KeyWindowWithoutSdlFocus()
{
    if (WindowPtr active = FindLocal(ActiveTopLevel()))
        return active;
    if (!VideoIsX11())
        return nullptr;
    const unsigned long focus = XInputFocusWindow();
    if (focus == 0)
        return nullptr;
    for (const WindowPtr& window : TopLevelWindows()) {
        if (window->sdl && !window->foreign && !window->destroying && NativeXWindow(window->sdl) == focus) {
            ActivateWindow(window);
            return window;
        }
    }
    return nullptr;
}

void Key(const SDL_KeyboardEvent& event)
{
    WindowPtr top = FindBySdlId(event.windowID);
    if (!top)
        top = KeyWindowWithoutSdlFocus();
    if (!top || top->destroying)
        return;
    const int vk = VirtualKeyOfSdlKey(event.keysym.sym);
    if (vk == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const int side = SideVirtualKey(event.keysym.sym);
    const bool wasDown = side ? IsAsyncKeyDown(side) : IsAsyncKeyDown(vk);
    const bool altBefore = IsAsyncKeyDown(VK_MENU);
    if (side)
        SetAsyncKeyDown(side, down);
    else
        SetAsyncKeyDown(vk, down);
    const bool alt = IsAsyncKeyDown(VK_MENU);
    const bool ctrl = IsAsyncKeyDown(VK_CONTROL);
    const bool system = ((down ? alt : altBefore) && !ctrl) || vk == VK_F10;
    bool extended = false;
    const int scan = ScanCodeOfSdl(event.keysym.scancode, &extended);
    const LPARAM lParam = KeyLParam(scan, extended, alt, down ? (wasDown || event.repeat) : true, !down);
    WindowPtr target = KeyTarget(top);
    if (!target->enabled)
        return;
    if (down)
        PostKeyDown(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), lParam, u"", false);
    else
        PostTo(target, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), lParam);
}

std::u16string Utf16(const char* text)
{
    std::u16string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p;
        int extra = 0;
        if (c >= 0xF0) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if (c >= 0x80) {
            ++p; // a stray continuation byte
            continue;
        }
        ++p;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80)
                break;
            c = (c << 6) | (*p & 0x3F);
            ++p;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

void Text(const SDL_TextInputEvent& event)
{
    WindowPtr top = FindBySdlId(event.windowID);
    if (!top)
        top = KeyWindowWithoutSdlFocus();
    if (!top || top->destroying)
        return;
    WindowPtr target = KeyTarget(top);
    const std::u16string text = Utf16(event.text);
    if (text.empty() || ImeCommit(target, text) || AttachTextToKeyDown(target, text))
        return;
    // Text without a key (an input method's result) arrives as characters of its own.
    for (char16_t c : text)
        PostTo(target, WM_CHAR, c, 1);
}

// The input method's text being composed (empty: the composition ended without a result).
void Editing(Uint32 windowId, const char* text)
{
    WindowPtr top = FindBySdlId(windowId);
    if (!top)
        top = FindLocal(ActiveTopLevel());
    if (!top || top->destroying)
        return;
    ImeEditing(KeyTarget(top), Utf16(text ? text : ""));
}

void InvalidateTree(const WindowPtr& window)
{
    InvalidateWindow(window, nullptr, true);
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        children = window->children;
    }
    for (HWND hwnd : children) {
        if (WindowPtr child = FindLocal(hwnd))
            InvalidateTree(child);
    }
}

// A size or position the user (or the window manager) gave the window, framed as Windows frames
// an interactive size-move.
void ExternalBounds(const WindowPtr& window, int clientX, int clientY, int width, int height, bool moveKnown)
{
    if (window->minimized)
        return;
    const RECT client = ClientRectOf(*window);
    const POINT origin = ClientOriginOf(*window);
    bool sized = width != client.right || height != client.bottom;
    bool moved = moveKnown && (clientX != origin.x || clientY != origin.y);
    if (platform::IsWindowFullScreen(window->handle)) {
        // A full-screen window has the screen's size and place. What SDL reports besides is the
        // window on its way out of full screen or back (minimised when it lost the focus,
        // restored), not a size for its program; the screen's own new size is one.
        int screenWidth = 0;
        int screenHeight = 0;
        const int display = window->sdl ? SDL_GetWindowDisplayIndex(window->sdl) : 0;
        moved = false;
        sized = sized && CurrentScreenSize(display < 0 ? 0 : display, &screenWidth, &screenHeight)
            && width == screenWidth && height == screenHeight;
    }
    if (!sized && !moved)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        const RECT frame = FrameOf(window->style, window->exStyle, false);
        const int left = (moved ? clientX : origin.x) - frame.left;
        const int top = (moved ? clientY : origin.y) - frame.top;
        window->rect = RECT {
            left, top, left + frame.left + width + frame.right, top + frame.top + height + frame.bottom};
    }
    if (sized) {
        SyncPicture(*window);
        InvalidateTree(window);
    }
    if (sized && window->maximized) {
        SendLocal(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(width, height));
        return;
    }
    SendLocal(window, WM_ENTERSIZEMOVE, 0, 0);
    if (moved)
        SendLocal(window, WM_MOVE, 0, MAKELPARAM(clientX, clientY));
    if (sized)
        SendLocal(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    SendLocal(window, WM_EXITSIZEMOVE, 0, 0);
}

void ReadNativeBounds(const WindowPtr& window)
{
    if (!window->sdl)
        return;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    const RECT frame = FrameOf(window->style, window->exStyle, false);
    window->rect = RECT {x - frame.left, y - frame.top, x + w + frame.right, y + h + frame.bottom};
}

void Minimize(const WindowPtr& window)
{
    if (!window->minimized) {
        window->minimized = true;
        SendLocal(window, WM_SIZE, SIZE_MINIMIZED, 0);
    }
}

// Whether SDL has minimised the window already. Its new bounds can come before the news: SDL
// takes a full-screen window that lost the focus out of full screen as it minimises it, and the
// window manager's answer to that arrives first. The window is minimised for its program then,
// which pauses, and its bounds stay those it gets back.
bool MinimizedAlready(const WindowPtr& window)
{
    if (!window->sdl || !(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED))
        return false;
    Minimize(window);
    return true;
}

// The bounds the window has again after SDL restored or maximised it; a full-screen window keeps
// the screen's.
void ReadNativeBoundsUnlessFullScreen(const WindowPtr& window)
{
    if (!platform::IsWindowFullScreen(window->handle))
        ReadNativeBounds(window);
}

void WindowEvent(const SDL_WindowEvent& event)
{
    WindowPtr window = FindBySdlId(event.windowID);
    if (!window || window->destroying)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        InvalidateTree(window);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!window->foreign && !MinimizedAlready(window)) {
            const RECT client = ClientRectOf(*window);
            ExternalBounds(window, event.data1, event.data2, client.right, client.bottom, true);
        }
        break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!window->foreign && !MinimizedAlready(window)) {
            const POINT origin = ClientOriginOf(*window);
            ExternalBounds(window, origin.x, origin.y, event.data1, event.data2, false);
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Minimize(window);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!window->maximized || window->minimized) {
            window->minimized = false;
            window->maximized = true;
            ReadNativeBoundsUnlessFullScreen(window);
            SyncPicture(*window);
            InvalidateTree(window);
            const RECT client = ClientRectOf(*window);
            SendLocal(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(client.right, client.bottom));
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (window->minimized || window->maximized) {
            window->minimized = false;
            window->maximized = false;
            ReadNativeBoundsUnlessFullScreen(window);
            SyncPicture(*window);
            InvalidateTree(window);
            const RECT client = ClientRectOf(*window);
            SendLocal(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        ActivateWindow(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (ActiveTopLevel() == window->handle)
            DeactivateProgram();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        PostTo(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        break;
    }
}

// The preview fills its host's client area: it takes the host's new size.
void FillForeignHost(const WindowPtr& window, int hostWidth, int hostHeight)
{
    const POINT origin = ClientOriginOf(*window);
    const int width = hostWidth - origin.x;
    const int height = hostHeight - origin.y;
    const RECT client = ClientRectOf(*window);
    if (width <= 0 || height <= 0 || (width == client.right && height == client.bottom))
        return;
    ExternalBounds(window, origin.x, origin.y, width, height, false);
    NativeApplyBounds(*window);
}

} // namespace

void BeginCaptionDrag(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window || (window->style & WS_CHILD) || !IsAsyncKeyDown(VK_LBUTTON))
        return;
    RECT frame {};
    GetWindowRect(hwnd, &frame);
    ReleaseCapture();
    g_captionDrag = CaptionDrag {hwnd, g_mouseOnScreen, POINT {frame.left, frame.top}};
}

void TranslateSdlEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        WindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(event.key);
        break;
    case SDL_TEXTINPUT:
        Text(event.text);
        break;
    case SDL_TEXTEDITING:
        Editing(event.edit.windowID, event.edit.text);
        break;
    case SDL_TEXTEDITING_EXT:
        Editing(event.editExt.windowID, event.editExt.text);
        SDL_free(event.editExt.text);
        break;
    case SDL_MOUSEMOTION:
        MouseMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        MouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        MouseWheel(event.wheel);
        break;
    case SDL_QUIT:
        // The process was asked to end (a signal): every top-level window is asked to close.
        NoteQuitRequest();
        for (auto& window : TopLevelWindows())
            PostTo(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void TranslateForeignEvents()
{
    for (const ForeignHost::Event& event : ForeignHost::Poll()) {
        WindowPtr window = FindLocal(event.owner);
        if (!window || window->destroying)
            continue;
        switch (event.kind) {
        case ForeignHost::Event::ParentGone:
            window->nativeGone = true;
            PostTo(window, WM_CLOSE, 0, 0);
            break;
        case ForeignHost::Event::Exposed:
            InvalidateTree(window);
            break;
        case ForeignHost::Event::ParentResized:
            // A hidden host's size is taken when it shows again.
            if (!window->minimized)
                FillForeignHost(window, event.width, event.height);
            break;
        case ForeignHost::Event::ParentHidden:
            // Nobody sees the preview while its host is hidden (unmapped by its program, or
            // minimised by the window manager): it is minimised, and its program pauses as it
            // does for a minimised window.
            Minimize(window);
            break;
        case ForeignHost::Event::ParentShown:
            if (window->minimized) {
                window->minimized = false;
                // A new size restores the window with its size messages; without one it is
                // restored as it was.
                const RECT before = ClientRectOf(*window);
                int width = 0;
                int height = 0;
                if (ForeignHost::ClientSize(window->parent, &width, &height))
                    FillForeignHost(window, width, height);
                const RECT client = ClientRectOf(*window);
                if (client.right == before.right && client.bottom == before.bottom) {
                    InvalidateTree(window);
                    SendLocal(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
                }
            }
            break;
        }
    }
}

} // namespace platform::user
