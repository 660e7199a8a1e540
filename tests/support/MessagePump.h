#pragma once

#include <functional>

namespace tmtest {

// Runs this thread's window messages until done() holds or the time is up, and returns done().
// A WM_QUIT ends the wait as well; quit, when given, tells whether one came.
bool PumpUntil(const std::function<bool()>& done, int milliseconds, bool* quit = nullptr);

} // namespace tmtest
