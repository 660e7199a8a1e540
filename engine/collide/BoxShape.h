#pragma once
// A box centred on the origin of its matrix, by its half extents.

#include "engine/collide/ConvexShape.h"

class BoxShape : public ConvexShape {
public:
    BoxShape(float hx, float hy, float hz) : half_(hx, hy, hz) { }

    // The corner on the direction's side; a zero component picks the positive side.
    void Support(Vector3& out, const Vector3& direction) const override;

    const Vector3& HalfExtents() const { return half_; }
    void SetHalfExtents(const Vector3& half) { half_ = half; }

private:
    Vector3 half_;
};
