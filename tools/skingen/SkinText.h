#pragma once
// Text on the skin's pictures (tooltips, the logo's name), drawn with the program's own GDI in
// a 32-bit DIB and laid over a canvas as coverage in one colour.

#include "tools/skingen/SkinCanvas.h"

#include <string>

namespace skin {

enum class Align { Left, Centre, Right };

// text in the box (left, top, width, height), vertically centred, in an Arial of pixelHeight.
// False when the program's text drawing is not available.
bool DrawText(Canvas& canvas, const std::string& text, int left, int top, int width, int height,
    int pixelHeight, bool bold, const Rgba& colour, Align align);

} // namespace skin
