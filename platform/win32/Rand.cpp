// The C runtime's 15-bit generator. Defining rand and srand here makes every program linked with
// the layer use it in place of the C library's, so sequences are the same on every machine.

#include <crtrand.h>

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint32_t> g_state {1};
}

extern "C" void srand(unsigned int seed) noexcept
{
    g_state.store(seed);
}

extern "C" int rand() noexcept
{
    uint32_t state = g_state.load();
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!g_state.compare_exchange_weak(state, next));
    return static_cast<int>((next >> 16) & 0x7fff);
}
