#include "platform/win32/user/XErrors.h"

#include "platform/win32/user/PrivateX11.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform::user {

namespace {

// GLX error numbers, counted from the extension's first error.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;
// How many failures are reported; after that they only count.
constexpr int kReported = 8;

// GLX's request number and first error on this server (0: not known), asked once, outside the
// handler: a handler may send no request of its own.
std::atomic<int> g_glxOpcode {0};
std::atomic<int> g_glxFirstError {0};
std::atomic<int> g_failures {0};

thread_local int t_trapDepth = 0;
thread_local bool t_caught = false;

// A window or drawable that went while a request about it was on its way: a window of another
// program destroyed, and ours inside it with it. Expected, and not worth a line.
bool WindowGone(const XErrorEvent& error)
{
    if (error.error_code == BadWindow || error.error_code == BadDrawable)
        return true;
    const int opcode = g_glxOpcode;
    const int firstError = g_glxFirstError;
    return opcode != 0 && error.request_code == opcode
        && (error.error_code == firstError + kGlxBadDrawable
            || error.error_code == firstError + kGlxBadWindow);
}

int OnXError(Display* display, XErrorEvent* error)
{
    if (t_trapDepth > 0) {
        t_caught = true;
        return 0;
    }
    if (WindowGone(*error))
        return 0;
    const int count = ++g_failures;
    if (count > kReported)
        return 0;
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Brinewave Tidemere: an X request failed and was skipped: %s (request %d.%d)%s\n",
        text, static_cast<int>(error->request_code), static_cast<int>(error->minor_code),
        count == kReported ? "; further failures are not reported" : "");
    return 0;
}

} // namespace

void CatchXErrors()
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    static bool asked = false;
    if (!asked) {
        asked = true;
        int opcode = 0;
        int firstError = 0;
        if (XServerGlx(&opcode, &firstError)) {
            g_glxFirstError = firstError;
            g_glxOpcode = opcode;
        }
    }
    XSetErrorHandler(OnXError);
}

XErrorTrap::XErrorTrap()
{
    if (t_trapDepth++ == 0)
        t_caught = false;
}

XErrorTrap::~XErrorTrap()
{
    --t_trapDepth;
}

bool XErrorTrap::Caught() const
{
    return t_caught;
}

} // namespace platform::user
