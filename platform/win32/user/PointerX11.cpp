#include "platform/win32/user/PointerX11.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

namespace platform::user {

namespace {

// A connection of our own, beside SDL's, opened on first use and kept for the process: the
// question may come from any thread.
struct Connection {
    std::mutex lock;
    Display* display = nullptr;
    bool tried = false;
};

Connection& Conn()
{
    static Connection* connection = new Connection;
    return *connection;
}

} // namespace

bool QueryX11Pointer(int* x, int* y)
{
    Connection& conn = Conn();
    std::lock_guard<std::mutex> guard(conn.lock);
    if (!conn.tried) {
        conn.tried = true;
        const char* name = std::getenv("DISPLAY");
        if (name && *name)
            conn.display = XOpenDisplay(nullptr);
    }
    if (!conn.display)
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(conn.display, DefaultRootWindow(conn.display), &root, &child, &rootX, &rootY, &windowX,
            &windowY, &buttons))
        return false;
    *x = rootX;
    *y = rootY;
    return true;
}

} // namespace platform::user
