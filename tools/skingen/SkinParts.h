#pragma once
// The pictures of the GUI skin: a dark, translucent aquatic glass. Every stateful part has four
// frames stacked from the top: normal, hot (the mouse over it), pressed, inactive. Sizes and frame
// counts are the ones the painter expects; parts that are stretched have an odd width and frame
// height, because stretching repeats their middle column and row.

#include "tools/skingen/SkinCanvas.h"

namespace skin {

// The colours of the skin.
namespace palette {
const Rgba kDeep {0.020f, 0.085f, 0.125f, 1.0f}; // the water behind opaque parts
const Rgba kGlassTop {0.180f, 0.420f, 0.540f, 0.90f};
const Rgba kGlassBottom {0.040f, 0.150f, 0.240f, 0.92f};
const Rgba kRim {0.440f, 0.780f, 0.880f, 0.95f};
const Rgba kInk {0.800f, 0.960f, 1.000f, 1.0f}; // marks and arrows
const Rgba kGlow {0.300f, 0.900f, 1.000f, 1.0f};
} // namespace palette

Canvas MakeButton(); // "Button.tga": 4 frames of 31 x 27, stretched
Canvas MakeCheckBox(); // "CheckBox.tga": 4 frames of 15 x 15
Canvas MakeCheck(); // "Check.tga": 1 frame of 15 x 15, the mark drawn in the box
Canvas MakeSliderTrack(); // "SLTrack.tga": 4 frames of 31 x 7, stretched across
Canvas MakeSliderThumb(); // "SLThumb.tga": 4 frames of 11 x 17
Canvas MakeScrollButton(bool up); // "SBUp.bmp", "SBDw.bmp": 4 frames of 16 x 16, opaque
Canvas MakeScrollTrack(); // "SBTrack.tga": 1 frame of 15 x 15, opaque, stretched
Canvas MakeScrollThumb(); // "SBThumb.tga": 4 frames of 15 x 15, stretched
Canvas MakeCombo(); // "Combo.tga": 4 frames of 15 x 13, the drop arrow
Canvas MakeNoteMark(); // "MNote.tga": 1 frame of 14 x 18, the playing title's note
Canvas MakeShownMark(); // "SF.tga": 1 frame of 24 x 28, the shown species' fish
Canvas MakeHintBox(); // "PopHint.tga": 33 x 33, the pop-up hint's marker and box

} // namespace skin
