/*
 * Keeps one lazily opened X connection in a singleton that is never freed, guarded by a recursive
 * mutex. Callers take the lock and then ask for the display, which the focus and GLX queries both
 * do in that order.
 */
#include "platform/win32/user/PrivateX11.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform::user {

namespace {

struct Connection {
    std::recursive_mutex lock;
    Display* display = nullptr;
    bool tried = false;
};

Connection& Conn()
{
    // Kept to the end of the process: any thread may still ask while statics go.
    static Connection* connection = new Connection;
    return *connection;
}

} // namespace

std::recursive_mutex& PrivateX11Lock()
{
    return Conn().lock;
}

Display* PrivateX11Display()
{
    Connection& conn = Conn();
    // The open is tried at most once: a failed open is not retried, so later calls return null at
    // once.
    if (!conn.tried) {
        conn.tried = true;
        const char* name = std::getenv("DISPLAY");
        // XOpenDisplay(nullptr) reads DISPLAY itself; the check only skips the attempt when
        // DISPLAY is unset or empty.
        if (name && *name)
            conn.display = XOpenDisplay(nullptr);
    }
    return conn.display;
}

Display* OpenedPrivateX11Display()
{
    return Conn().display;
}

unsigned long XInputFocusWindow()
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = PrivateX11Display();
    if (!display)
        return 0;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // PointerRoot means the keyboard follows the pointer rather than a window, so it reads as no
    // focus window.
    return focus == PointerRoot ? 0 : focus;
}

bool XServerGlx(int* opcode, int* firstError)
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = PrivateX11Display();
    int request = 0;
    int firstEvent = 0;
    int error = 0;
    if (!display || !XQueryExtension(display, "GLX", &request, &firstEvent, &error))
        return false;
    if (opcode)
        *opcode = request;
    if (firstError)
        *firstError = error;
    return true;
}

} // namespace platform::user
