#pragma once
// The overlay's pictures in the same glass as the controls: the image buttons of the panels (four
// state frames each, their own glass body), the colour wheel, the tool menu with its tooltips, the
// cursors, the close cross, and the pictures of the screen overlays (help page, book button, logo,
// corner name) and of the credits.

#include "tools/skingen/SkinCanvas.h"

#include <string>

namespace skin {

// The glyphs drawn on image buttons.
enum class Glyph {
    KeepOne, // FCLR: keep only the watched fish
    AllSpecies, // FALL
    OwnTank, // FPLR
    ListRows, // FLST
    AddFiles, // MFILE
    ImportList, // MLIST
    Delete, // MDEL
    Clear, // MCLR
    Repeat, // MRept
    Random, // MRAND
    Save, // MSAVE
    Volume, // MVOL
    Pause, // MMUTE
};

// A 4-frame image button of 40 x 34: normal, hot, pressed (also "on"), inactive; the pause button's
// last frame is its "on" look.
Canvas MakeIconButton(Glyph glyph);
// "FLST.tga": 1 frame of 28 x 22, the glyph alone (drawn over the Button skin).
Canvas MakeListOption();
// "XC.tga": 4 frames of 26 x 26, a round close cross.
Canvas MakeCloseCross();
// "HSL.tga": 80 x 80, hue around the circle (counter-clockwise from the right), saturation from
// the centre out, transparent outside.
Canvas MakeColourWheel();
// "ToolBar.tga": 224 x 168; the menu above, the same with every item lit below.
Canvas MakeToolBar();
// "TT.tga": 51 x 64, the four items' names, one 16-pixel row each.
Canvas MakeTooltips();
// "Cursor<n>.bmp": 32 x 64, two frames (normal, pressed); n 0 arrow, 1 food, 2 spare, 3 free roam.
Canvas MakeCursor(int n);
// "F1.tga": the help page's light glass sheet, 580 x 610.
Canvas MakeHelpPage();
// "Book.tga": 4 frames of 64 x 64: closed, closed and hovered, open, open and hovered.
Canvas MakeBook();
// "Logo.tga": 270 x 60, the name beside a round fish emblem.
Canvas MakeLogo();
// "Brinewave_Link.png": 168 x 22, the name in small letters.
Canvas MakeCornerName();
// "QH.bmp": 118 x 96 on black, the credits' picture.
Canvas MakeCreditsPicture();

// A fish facing right, its body centred at (cx, cy), length long.
void DrawFish(Canvas& c, float cx, float cy, float length, const Rgba& ink);

} // namespace skin
