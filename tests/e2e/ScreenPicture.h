#pragma once
// What a window of the display shows, as the X tools capture it, and whether that is the aquarium.

#include "tests/support/ScreenPicture.h"

#include <string>

namespace tmtest {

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
// The text that optical character recognition (tesseract) reads in the picture, lines as it finds
// them; empty when it reads none. The picture is read at twice its size, where small text fares
// better.
std::string TextIn(const ScreenPicture& picture);

} // namespace tmtest
