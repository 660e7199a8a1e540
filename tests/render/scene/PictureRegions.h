#pragma once
// Measures of a region of a drawn picture, for checking a scene by its regions rather than by
// its pixels.

#include "tests/render/d3d9/D3d9RenderTest.h"

namespace tmtest {

struct Region {
    UINT left, top, right, bottom;
};

// Mean channels of a region.
struct Average {
    double r = 0, g = 0, b = 0;
    double Luminance() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

Average Mean(const Picture& p, const Region& area);
// The mean and the largest difference of any channel between two pictures within an area.
void Difference(const Picture& a, const Picture& b, const Region& area, double* mean, int* largest);
// How far a mean lies from a colour (alpha aside), as a distance in RGB space.
double Distance(const Average& a, D3DCOLOR colour);

} // namespace tmtest
