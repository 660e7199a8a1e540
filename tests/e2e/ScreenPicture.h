#pragma once
// What a window of the display shows, as the X tools capture it, and whether that is the aquarium.

#include <cstdint>
#include <string>
#include <vector>

namespace tmtest {

// 0xRRGGBB pixels, top row first.
struct ScreenPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The picture of an xwd file's bytes (32 bits a pixel); false when they hold none.
bool ParseXwd(const std::string& bytes, ScreenPicture* out);
// The window's picture taken with xwd; the file's bytes go to xwd when given. False when the
// window cannot be captured.
bool CaptureWindow(unsigned long window, ScreenPicture* out, std::string* xwd = nullptr);

// Whether a picture shows the aquarium: many colours, hardly any pure white or black. Neither the
// loading message (white with black text), nor one flat colour, nor the bare display's black and
// white stipple.
bool ShowsTheScene(const ScreenPicture& picture);
// The mean difference of the channels of two pictures of one size (-1 for different sizes).
double MeanDifference(const ScreenPicture& a, const ScreenPicture& b);

} // namespace tmtest
