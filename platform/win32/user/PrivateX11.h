#pragma once
// The layer's own connection to the X server, beside SDL's, opened on first use (when DISPLAY
// names a server) and kept for the process. What it selects never disturbs SDL's own selection,
// and it answers what SDL only caches (where a warped pointer is). Any thread may use it while it
// holds the lock.

#include <mutex>

typedef struct _XDisplay Display;

namespace platform::user {

std::recursive_mutex& PrivateX11Lock();
// The connection, opened on the first call; null without an X server. Call with the lock held.
Display* PrivateX11Display();
// The connection when it is open already, else null. Call with the lock held.
Display* OpenedPrivateX11Display();

// The X window that has the keyboard now; 0 when none has or there is no X server.
unsigned long XInputFocusWindow();

// Whether the X server offers GLX, with its request number and first error number when asked
// for; false as well without an X server.
bool XServerGlx(int* opcode = nullptr, int* firstError = nullptr);

} // namespace platform::user
