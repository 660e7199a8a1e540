/*
 * Embeds a child window of ours in a foreign X11 window over the layer's private X connection.
 * Create checks the parent, makes a child in it, selects structure events on the parent and
 * structure and expose events on the child, and records the host in the shared list. Poll drains
 * the connection's queue and turns events on those windows into Event values for each host's
 * owner. The destructor removes the host and destroys the child unless it was reported gone. X
 * calls run under PrivateX11Lock inside an XErrorTrap followed by XSync, so errors from a vanished
 * window are caught at once and become a failed result.
 */
#include "platform/win32/user/ForeignHost.h"

#include "platform/win32/user/PrivateX11.h"
#include "platform/win32/user/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace platform::user {

namespace {

// The hosts alive, guarded by the private connection's lock, on which their foreign windows'
// events are selected.
std::vector<ForeignHost*>& Hosts()
{
    // Allocated and never freed, so the list stays usable by hosts destroyed late in the program's
    // end.
    static auto* hosts = new std::vector<ForeignHost*>;
    return *hosts;
}

Display* OpenDisplay()
{
    Display* display = PrivateX11Display();
    // CatchXErrors is installed only once, on the first call that gets a display; every caller
    // here holds the private lock, which guards prepared.
    static bool prepared = false;
    if (display && !prepared) {
        prepared = true;
        // The requests about the foreign window are trapped: it may go at any moment.
        CatchXErrors();
    }
    return display;
}

Window XidOf(HWND number)
{
    // The HWND's value is taken as the X window id itself: 0x3a00007 passes, while 0 or 0x20000000
    // gives 0.
    const uintptr_t value = reinterpret_cast<uintptr_t>(number);
    // X resource ids have 29 bits.
    if (value == 0 || value > 0x1fffffff)
        return 0;
    return static_cast<Window>(value);
}

bool Attributes(Display* display, Window window, XWindowAttributes* attributes)
{
    XErrorTrap trap;
    const Status status = XGetWindowAttributes(display, window, attributes);
    // XSync makes the server answer before the trap is read, so an error for a window that has
    // vanished is seen here and not later.
    XSync(display, False);
    return status != 0 && !trap.Caught();
}

} // namespace

bool ForeignHost::Exists(HWND number)
{
    int width = 0;
    int height = 0;
    return ClientSize(number, &width, &height);
}

bool ForeignHost::ClientSize(HWND number, int* width, int* height)
{
    const Window window = XidOf(number);
    if (!window)
        return false;
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = OpenDisplay();
    if (!display)
        return false;
    XWindowAttributes attributes;
    if (!Attributes(display, window, &attributes))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool ForeignHost::ScreenOrigin(HWND number, POINT* origin)
{
    const Window window = XidOf(number);
    if (!window)
        return false;
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = OpenDisplay();
    if (!display)
        return false;
    XWindowAttributes attributes;
    if (!Attributes(display, window, &attributes))
        return false;
    int x = 0;
    int y = 0;
    Window child = 0;
    XErrorTrap trap;
    // The window's 0,0 is translated into root coordinates, which gives its screen position.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    XSync(display, False);
    if (trap.Caught())
        return false;
    origin->x = x;
    origin->y = y;
    return true;
}

std::unique_ptr<ForeignHost> ForeignHost::Create(
    HWND owner, HWND parent, int x, int y, int width, int height, bool visible)
{
    const Window parentWindow = XidOf(parent);
    if (!parentWindow)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = OpenDisplay();
    if (!display)
        return nullptr;
    XWindowAttributes attributes;
    if (!Attributes(display, parentWindow, &attributes))
        return nullptr;
    XErrorTrap trap;
    // Width and height are raised to at least 1, since X refuses zero sizes; the border width and
    // colours are 0.
    const Window child = XCreateSimpleWindow(display, parentWindow, x, y,
        static_cast<unsigned>(std::max(width, 1)), static_cast<unsigned>(std::max(height, 1)), 0, 0, 0);
    // This replaces any event mask this connection set earlier on the parent, and it brings the
    // parent's destroy, resize, map and unmap events.
    XSelectInput(display, parentWindow, StructureNotifyMask);
    XSelectInput(display, child, StructureNotifyMask | ExposureMask);
    if (visible)
        XMapWindow(display, child);
    XSync(display, False);
    if (trap.Caught() || !child)
        return nullptr;
    // Whether the parent shows is read once its mapping is heard of, so that no map between the
    // two goes unnoticed.
    if (!Attributes(display, parentWindow, &attributes))
        attributes.map_state = IsViewable;
    std::unique_ptr<ForeignHost> host(new ForeignHost);
    host->m_owner = owner;
    host->m_parent = parentWindow;
    host->m_child = child;
    // A parent unmapped at creation yields one ParentHidden on the next Poll.
    host->m_startsHidden = attributes.map_state == IsUnmapped;
    Hosts().push_back(host.get());
    return host;
}

ForeignHost::~ForeignHost()
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    auto& hosts = Hosts();
    // The host leaves the list first, under the lock, so Poll never reaches a host being
    // destroyed. A child already reported gone is not destroyed again.
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
    Display* display = OpenedPrivateX11Display();
    if (display && !m_gone) {
        XErrorTrap trap;
        XDestroyWindow(display, m_child);
        XSync(display, False);
    }
}

void ForeignHost::SetBounds(int x, int y, int width, int height)
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = OpenedPrivateX11Display();
    if (!display || m_gone)
        return;
    XErrorTrap trap;
    XMoveResizeWindow(display, m_child, x, y, static_cast<unsigned>(std::max(width, 1)),
        static_cast<unsigned>(std::max(height, 1)));
    XSync(display, False);
}

void ForeignHost::Show(bool show)
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = OpenedPrivateX11Display();
    if (!display || m_gone)
        return;
    XErrorTrap trap;
    if (show)
        XMapWindow(display, m_child);
    else
        XUnmapWindow(display, m_child);
    XSync(display, False);
}

std::vector<ForeignHost::Event> ForeignHost::Poll()
{
    std::vector<Event> events;
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = OpenedPrivateX11Display();
    if (!display)
        return events;
    for (ForeignHost* host : Hosts()) {
        // The note that the host started hidden becomes an event once and is then cleared, even
        // for a host already gone.
        if (host->m_startsHidden && !host->m_gone)
            events.push_back(Event {Event::ParentHidden, host->m_owner, 0, 0});
        host->m_startsHidden = false;
    }
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Each event is offered to every host, because several hosts may share one parent.
        for (ForeignHost* host : Hosts()) {
            if (host->m_gone)
                continue;
            if (event.type == DestroyNotify
                && (event.xdestroywindow.window == host->m_parent
                    || event.xdestroywindow.window == host->m_child)) {
                host->m_gone = true;
                // A window destroyed while mapped is unmapped first: that is no hiding.
                const HWND owner = host->m_owner;
                // For example, an UnmapNotify and then a DestroyNotify on the parent in one drain
                // leave only ParentGone for that owner.
                events.erase(std::remove_if(events.begin(), events.end(),
                                 [owner](const Event& earlier) {
                                     return earlier.owner == owner && earlier.kind == Event::ParentHidden;
                                 }),
                    events.end());
                events.push_back(Event {Event::ParentGone, host->m_owner, 0, 0});
            } else if (event.type == ConfigureNotify && event.xconfigure.window == host->m_parent) {
                // Only resizes carry sizes, namely the parent's new width and height; every other
                // event carries 0, 0.
                events.push_back(Event {
                    Event::ParentResized, host->m_owner, event.xconfigure.width, event.xconfigure.height});
            } else if (event.type == UnmapNotify && event.xunmap.window == host->m_parent) {
                events.push_back(Event {Event::ParentHidden, host->m_owner, 0, 0});
            } else if (event.type == MapNotify && event.xmap.window == host->m_parent) {
                events.push_back(Event {Event::ParentShown, host->m_owner, 0, 0});
            } else if (event.type == Expose && event.xexpose.window == host->m_child
                && event.xexpose.count == 0) {
                events.push_back(Event {Event::Exposed, host->m_owner, 0, 0});
            }
        }
    }
    return events;
}

bool ForeignHost::AnyAlive()
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    // Hosts already reported gone do not count, even though they stay in the list until destroyed.
    for (ForeignHost* host : Hosts()) {
        if (!host->m_gone)
            return true;
    }
    return false;
}

} // namespace platform::user
