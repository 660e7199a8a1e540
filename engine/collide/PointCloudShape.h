#pragma once
// The convex hull of indexed points in someone else's vertex data: positions as three floats at the
// start of each vertex, vertices stride bytes apart, 16-bit indices. The data is not copied; it must
// outlive the shape.

#include "engine/collide/ConvexShape.h"

#include <cstdint>

class PointCloudShape : public ConvexShape {
public:
    PointCloudShape(const void* vertices, int stride, const uint16_t* indices, int count)
        : vertices_(static_cast<const unsigned char*>(vertices)), stride_(stride), indices_(indices),
          count_(count)
    {
    }

    // The indexed point with the largest dot product with direction; the first one wins ties.
    void Support(Vector3& out, const Vector3& direction) const override;

    int Count() const { return count_; }
    Vector3 Point(int i) const;

private:
    const unsigned char* vertices_;
    int stride_;
    const uint16_t* indices_;
    int count_;
};
