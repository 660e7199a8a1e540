#pragma once
// Where each piece of a fish lies in its texture atlas (512 x 256): the body's two sides share the
// top 160 rows (u along the body from the snout, v around it from the dorsal line to the ventral
// line), the fins and the eye have cells in the rows below. Cells are given in pixels; a piece
// covers its cell minus a margin, so that filtering never reaches a neighbour.

#include <string>

namespace fishgen {

struct AtlasCell {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct Atlas {
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 256;
    static constexpr float kMargin = 3.0f;

    AtlasCell body {0, 0, 512, 160};
    AtlasCell caudal {0, 160, 128, 96};
    AtlasCell dorsal {128, 160, 128, 96};
    AtlasCell anal {256, 160, 96, 96};
    AtlasCell pectoral {352, 160, 64, 48};
    AtlasCell pelvic {352, 208, 64, 48};
    AtlasCell adipose {416, 160, 32, 48};
    AtlasCell eye {448, 160, 64, 64};

    // Texture coordinates of the point (a, b) in 0 .. 1 of a cell (inside its margin).
    static float U(const AtlasCell& c, float a) { return (c.x + kMargin + a * (c.w - 2 * kMargin)) / kWidth; }
    static float V(const AtlasCell& c, float b)
    {
        return (c.y + kMargin + b * (c.h - 2 * kMargin)) / kHeight;
    }
    // The body uses its cell edge to edge along u (its ends are the snout and the tail root) and
    // keeps the margin along v only below (the dorsal line sits at the top of the atlas).
    static float BodyU(float s) { return (kMargin + s * (kWidth - 2 * kMargin)) / kWidth; }
    static float BodyV(float share) { return (1.0f + share * (160.0f - 1.0f - kMargin)) / kHeight; }
};

} // namespace fishgen
