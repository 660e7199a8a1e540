#include "platform/win32/user/DisplayOpen.h"

#include "platform/win32/user/Video.h"

namespace platform {

bool OpenDisplay(std::string* why)
{
    if (user::EnsureVideo())
        return true;
    const std::string failure = user::VideoFailure();
    if (why)
        *why = failure;
    // Video started by another thread: windows of this one are made without it, as before.
    return failure.empty();
}

} // namespace platform
