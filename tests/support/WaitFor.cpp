/*
 * Polls a condition every pollMilliseconds until it holds or the time runs out.
 */
#include "tests/support/WaitFor.h"

#include <chrono>
#include <thread>

namespace tmtest {

bool WaitFor(const std::function<bool()>& condition, int milliseconds, int pollMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
    }
    // One last check after the deadline counts a condition that became true during the final
    // sleep. With zero time, it is the only check.
    return condition();
}

} // namespace tmtest
