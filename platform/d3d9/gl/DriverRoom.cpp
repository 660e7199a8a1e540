#include "platform/d3d9/gl/DriverRoom.h"

#include "platform/d3d9/gl/RendererTroubleNotes.h"

#include <cstdint>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace platform::d3d9 {

namespace {

constexpr auto kLookEvery = std::chrono::milliseconds(2);

// The address space mapped now (the first field of statm, in pages).
size_t AddressSpaceUsed()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    if (std::fscanf(statm, "%lu", &pages) != 1)
        pages = 0;
    std::fclose(statm);
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

size_t AddressSpaceLeft()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    const size_t used = AddressSpaceUsed();
    return used < limit.rlim_cur ? static_cast<size_t>(limit.rlim_cur) - used : 0;
}

bool DriverRoom::Short(bool fresh)
{
    const auto now = std::chrono::steady_clock::now();
    if (fresh || now >= m_nextLook) {
        m_short = AddressSpaceLeft() < kDriverRoom;
        m_nextLook = now + kLookEvery;
        // A device that stops for want of room fails what it was asked with "out of video
        // memory"; the message that reports it can say which memory ran short.
        NoteDriverRoom(m_short);
    }
    return m_short;
}

} // namespace platform::d3d9
