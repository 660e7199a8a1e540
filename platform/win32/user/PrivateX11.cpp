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
    if (!conn.tried) {
        conn.tried = true;
        const char* name = std::getenv("DISPLAY");
        if (name && *name)
            conn.display = XOpenDisplay(nullptr);
    }
    return conn.display;
}

Display* OpenedPrivateX11Display()
{
    return Conn().display;
}

} // namespace platform::user
