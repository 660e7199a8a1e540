#pragma once
// The collision code's boxes: centre and half extents. The empty box has half extents -FLT_MAX
// (its corners are then +FLT_MAX and -FLT_MAX), so that the first extension sets it.

#include "engine/math/Vector3.h"

#include <cfloat>

struct CentreBox {
    Vector3 centre;
    Vector3 half {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    Vector3 Min() const { return centre - half; }
    Vector3 Max() const { return centre + half; }
    float LargestHalfExtent() const;
};

// The box between two corners.
CentreBox MakeCentreBox(const Vector3& min, const Vector3& max);
// Grows the box to hold the point.
void ExtendCentreBox(CentreBox& box, const Vector3& point);
// The smallest box holding both.
CentreBox UniteCentreBoxes(const CentreBox& a, const CentreBox& b);
// Whether two boxes in one space overlap (touching counts).
bool BoxesOverlap(const CentreBox& a, const CentreBox& b);
