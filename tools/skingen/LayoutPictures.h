#pragma once
// The GUI's layout pictures, painted from the layout text so that the glass lies where the text
// puts the tabs, the panel and the buttons: the layout picture (the GUI's background and, through
// its key colour, the settings window's shape), the picture under the fish panel during the
// automatic species cycle, and the region cache of the shape.

#include "tools/skingen/SkinCanvas.h"

#include <windows.h>

#include <string>

namespace skin {

struct LayoutPictures {
    Canvas layout {1, 1};
    Canvas epicMode {1, 1};
    Rgba key;
};

// From the layout text (the loose file name without ".txt"); false when it cannot be read.
bool PaintLayout(const std::string& layoutName, LayoutPictures* pictures, std::string* error);
// The layout picture's file: 24 bits, the shape's outside exactly the key colour.
std::string EncodeLayoutBmp(const LayoutPictures& pictures);
// The panel picture's file (24 bits).
std::string EncodeEpicModeBmp(const LayoutPictures& pictures);
// The region cache of the shape: every pixel the layout file does not give the key colour,
// by rows, equal rows merged into one band.
std::string EncodeRegionCache(const LayoutPictures& pictures);

} // namespace skin
