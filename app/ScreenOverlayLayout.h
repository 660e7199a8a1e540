#pragma once
// Where the saver's screen overlays lie on a back buffer of width x height, from the sizes of their
// pictures, and how the hint's veil fades: the rules the saver application draws them by.

#include <windows.h>

struct OverlayPlace {
    float x = 0, y = 0, width = 0, height = 0;
};

struct ScreenOverlayLayout {
    OverlayPlace help; // centred, never above or left of the screen's corner
    OverlayPlace logo; // bottom left
    OverlayPlace corner; // bottom right
    OverlayPlace book; // one of the book picture's four frames, left of the corner
};

ScreenOverlayLayout PlaceScreenOverlays(int width, int height, SIZE help, SIZE book, SIZE logo, SIZE corner);
// Whether a point lies on the book button where it is drawn.
bool OnBookButton(const OverlayPlace& book, int x, int y);
// The veil's alpha (0-255) a frame of elapsed seconds later: it rises by 285 a second while 2 s or
// more of the hint are left and falls as much in its last second; out of range it is full while
// more than 1 s is left and clear after.
int StepVeilAlpha(int alpha, float hintTime, float elapsed);
// The label (6201-6209) whose text a hint of a species-cycle stage shows.
int HintLabelFor(int kind);

// A line of the help page, labels 6101-6113 in order: where its text starts from the picture's
// corner, and whether it is a heading (36 points) or a line under one (24 points).
struct HelpLine {
    int x, y;
    bool heading;
};
constexpr int kHelpLineCount = 13;
// Two headings, the keys and the mouse, each over its lines at one even step. The help picture
// puts its heading bands and the lines' marks at the same places.
extern const HelpLine kHelpLines[kHelpLineCount];
