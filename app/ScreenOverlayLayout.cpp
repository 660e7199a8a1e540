#include "app/ScreenOverlayLayout.h"

#include <algorithm>

ScreenOverlayLayout PlaceScreenOverlays(int width, int height, SIZE help, SIZE book, SIZE logo, SIZE corner)
{
    ScreenOverlayLayout layout;
    const float W = float(width), H = float(height);
    // Signed halves: a picture larger than the screen starts at the corner instead of wrapping off.
    layout.help = OverlayPlace {float(std::max((width - int(help.cx)) / 2, 0)),
        float(std::max((height - int(help.cy)) / 2, 0)), float(help.cx), float(help.cy)};
    layout.logo = OverlayPlace {0.0f, H - float(logo.cy), float(logo.cx), float(logo.cy)};
    layout.corner
        = OverlayPlace {W - float(corner.cx), H - float(corner.cy), float(corner.cx), float(corner.cy)};
    layout.book = OverlayPlace {
        W - 1.5f * float(book.cx), H - 0.375f * float(book.cy), float(book.cx), float(book.cy / 4)};
    return layout;
}

bool OnBookButton(const OverlayPlace& book, int x, int y)
{
    return book.x <= float(x) && float(x) < book.x + book.width && book.y <= float(y)
        && float(y) < book.y + book.height;
}

int StepVeilAlpha(int alpha, float hintTime, float elapsed)
{
    if (hintTime >= 2.0f)
        alpha += int(elapsed * 285.0f);
    if (hintTime <= 1.0f)
        alpha -= int(elapsed * 285.0f);
    if (alpha < 0 || alpha > 255)
        alpha = hintTime > 1.0f ? 255 : 0;
    return alpha;
}

int HintLabelFor(int kind)
{
    return kind >= 1 && kind <= 8 ? 6200 + kind : 6209;
}

// A heading starts 51 pixels above its first line; the lines follow each other 44 pixels apart,
// and a heading keeps 50 pixels from the line above it.
const HelpLine kHelpLines[kHelpLineCount] = {{30, 9, true}, {80, 60, false}, {80, 104, false},
    {80, 148, false}, {80, 192, false}, {80, 236, false}, {80, 280, false}, {80, 324, false}, {30, 374, true},
    {80, 425, false}, {80, 469, false}, {80, 513, false}, {80, 557, false}};
