#pragma once
// Under an address-space limit (ulimit -v) the OpenGL driver ends the program when an allocation
// of its own fails: a software rasterizer's code generator aborts, or the driver follows the null
// pointer it got back. The driver cannot be asked how much it is about to take, so the renderer
// keeps it clear of the limit: while less than kDriverRoom is left, the device makes no new GPU
// objects and stops drawing (it is lost), and the program can still end in order.
//
// Without a limit a look costs one system call and the answer is always "enough".

#include <chrono>
#include <cstddef>

namespace platform::d3d9 {

// More than the driver takes between two looks: the shader variants of a first frame's draws
// are compiled a few megabytes at a time.
constexpr size_t kDriverRoom = size_t {64} << 20;

// What loading the driver needs, its reserve included: the software rasterizer maps 220 MB on
// one core, 250 MB on two and 350 MB on eight, and fails inside the loader when that runs out.
// Under a limit this tight the renderer could not have run anyway.
constexpr size_t kDriverLoadRoom = size_t {400} << 20;

// Bytes of address space left under the limit; SIZE_MAX without one.
size_t AddressSpaceLeft();

// Whether less than kDriverRoom is left. For the checks made at every draw, a look that is not
// `fresh` looks again only every few milliseconds and otherwise answers what the last one found.
class DriverRoom {
public:
    bool Short(bool fresh);

private:
    std::chrono::steady_clock::time_point m_nextLook {};
    bool m_short = false;
};

} // namespace platform::d3d9
