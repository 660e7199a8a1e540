#include "platform/win32/kernel/BrokenPipes.h"

#include <csignal>

namespace platform {

void ReportBrokenPipesAsErrors()
{
    // Writes to a pipe without a reader then fail with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace platform
