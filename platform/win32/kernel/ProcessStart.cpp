#include "platform/win32/kernel/ProcessStart.h"

#include <csignal>
#include <malloc.h>
#include <sys/resource.h>

namespace platform {

void SetUpProcess()
{
    // Writes to a pipe without a reader then fail with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    rlimit space {};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
}

} // namespace platform
