/*
 * Asks the X server itself for the pointer's root-window position, over the layer's private
 * connection and while holding its lock.
 */
#include "platform/win32/user/PointerX11.h"

#include "platform/win32/user/PrivateX11.h"

#include <X11/Xlib.h>

namespace platform::user {

bool QueryX11Pointer(int* x, int* y)
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = PrivateX11Display();
    if (!display)
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    // The child window, window-relative position and button mask are dropped, and x and y stay
    // untouched when the query fails.
    if (!XQueryPointer(
            display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
        return false;
    *x = rootX;
    *y = rootY;
    return true;
}

} // namespace platform::user
