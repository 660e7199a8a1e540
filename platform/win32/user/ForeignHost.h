#pragma once
// A window of ours living inside a window of another program on X11 (the screensaver preview:
// the window number on the command line is an X window id). We make an X child window inside the
// foreign one, keep it at the foreign window's size and notice when the foreign window is hidden,
// shown again or goes away.

#include <windef.h>

#include <memory>
#include <vector>

namespace platform::user {

class ForeignHost {
public:
    // Whether a window number names an existing X window of the display.
    static bool Exists(HWND number);
    // Size of the X window's client area; false when it is no window.
    static bool ClientSize(HWND number, int* width, int* height);
    // Screen position of the X window's client area.
    static bool ScreenOrigin(HWND number, POINT* origin);

    // Makes an X child window of parent at (x, y) with the given size, mapped when visible.
    static std::unique_ptr<ForeignHost> Create(
        HWND owner, HWND parent, int x, int y, int width, int height, bool visible);
    ~ForeignHost();

    unsigned long xWindow() const { return m_child; }
    void SetBounds(int x, int y, int width, int height);
    void Show(bool show);

    // What happened to the foreign windows since the last poll. A foreign window unmapped when our
    // child was made reports ParentHidden at the first poll.
    struct Event {
        enum Kind { ParentResized, ParentHidden, ParentShown, ParentGone, Exposed } kind;
        HWND owner;
        int width;
        int height;
    };
    static std::vector<Event> Poll();
    static bool AnyAlive();

private:
    ForeignHost() = default;
    HWND m_owner = nullptr;
    unsigned long m_parent = 0;
    unsigned long m_child = 0;
    bool m_gone = false;
    bool m_startsHidden = false;
};

} // namespace platform::user
