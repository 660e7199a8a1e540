#pragma once
// What a window of the display shows, pixel by pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tmtest {

// 0xRRGGBB pixels, top row first.
struct ScreenPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

} // namespace tmtest
