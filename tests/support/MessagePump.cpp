/*
 * Pumps this thread's window messages until a condition holds, a deadline passes or a WM_QUIT
 * arrives.
 */
#include "tests/support/MessagePump.h"

#include <windows.h>

#include <chrono>
#include <thread>

namespace tmtest {

bool PumpUntil(const std::function<bool()>& done, int milliseconds, bool* quit)
{
    if (quit)
        *quit = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        MSG msg;
        // Every pending message is dispatched before done() is checked.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                if (quit)
                    *quit = true;
                // The WM_QUIT leaves the queue, and the messages after it are not dispatched.
                return done();
            }
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // done() is checked before the deadline, so a wait of 0 ms still checks it once.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace tmtest
