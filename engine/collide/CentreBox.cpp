/*
 * Operations on boxes stored as centre and half extents: building from corners, growing by a point
 * or another box, and testing overlap. Growth passes through corners and MakeCentreBox, so the
 * empty box's corners (Min +FLT_MAX, Max -FLT_MAX) lose every min/max. Extending it with point p
 * yields a box at p with zero half extents.
 */
#include "engine/collide/CentreBox.h"

#include <algorithm>
#include <cmath>

float CentreBox::LargestHalfExtent() const
{
    return std::max(half.x, std::max(half.y, half.z));
}

CentreBox MakeCentreBox(const Vector3& min, const Vector3& max)
{
    // Halves first: max - min of an empty box (-FLT_MAX - FLT_MAX) would overflow.
    CentreBox box;
    box.centre = min * 0.5f + max * 0.5f;
    box.half = max * 0.5f - min * 0.5f;
    return box;
}

void ExtendCentreBox(CentreBox& box, const Vector3& point)
{
    // Works on corners so that the empty box's inverted corners give way to the point.
    const Vector3 low = box.Min(), high = box.Max();
    box = MakeCentreBox(Vector3(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)),
        Vector3(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)));
}

CentreBox UniteCentreBoxes(const CentreBox& a, const CentreBox& b)
{
    const Vector3 aLow = a.Min(), aHigh = a.Max(), bLow = b.Min(), bHigh = b.Max();
    return MakeCentreBox(
        Vector3(std::min(aLow.x, bLow.x), std::min(aLow.y, bLow.y), std::min(aLow.z, bLow.z)),
        Vector3(std::max(aHigh.x, bHigh.x), std::max(aHigh.y, bHigh.y), std::max(aHigh.z, bHigh.z)));
}

bool BoxesOverlap(const CentreBox& a, const CentreBox& b)
{
    // Per-axis separation test: the boxes overlap when, on every axis, the centre distance is at
    // most the summed halves. Centres 0 and 2 with halves 1 and 1 give 2 <= 2, which counts as
    // overlapping.
    return std::fabs(a.centre.x - b.centre.x) <= a.half.x + b.half.x
        && std::fabs(a.centre.y - b.centre.y) <= a.half.y + b.half.y
        && std::fabs(a.centre.z - b.centre.z) <= a.half.z + b.half.z;
}
