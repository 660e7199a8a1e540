#include "tests/support/AddressSpaceLimit.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace tmtest {

namespace {

// The bytes the process has mapped now: what RLIMIT_AS is held against.
size_t MappedBytes()
{
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

AddressSpaceLimit::AddressSpaceLimit(size_t headroom)
{
    getrlimit(RLIMIT_AS, &m_previous);
    rlimit limited = m_previous;
    // Only the soft limit comes down, so that it can go up again.
    limited.rlim_cur = std::min<rlim_t>(MappedBytes() + headroom, m_previous.rlim_max);
    setrlimit(RLIMIT_AS, &limited);
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    setrlimit(RLIMIT_AS, &m_previous);
}

} // namespace tmtest
