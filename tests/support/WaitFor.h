#pragma once

#include <functional>

namespace tmtest {

// Checks the condition every pollMilliseconds until it holds or the time is up; returns whether
// it held at the last look.
bool WaitFor(const std::function<bool()>& condition, int milliseconds, int pollMilliseconds = 50);

} // namespace tmtest
