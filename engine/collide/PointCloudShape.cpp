/*
 * Reads indexed float positions from strided vertex data and picks support points.
 */
#include "engine/collide/PointCloudShape.h"

#include <cstring>

Vector3 PointCloudShape::Point(int i) const
{
    float p[3];
    // Vertex offset is index times stride; the first 12 bytes are the position.
    std::memcpy(p, vertices_ + static_cast<std::size_t>(indices_[i]) * stride_, sizeof(p));
    return Vector3(p[0], p[1], p[2]);
}

void PointCloudShape::Support(Vector3& out, const Vector3& direction) const
{
    out = Vector3();
    float best = 0;
    for (int i = 0; i < count_; ++i) {
        const Vector3 p = Point(i);
        const float d = p.Dot(direction);
        // The first point seeds best, so all-negative dots still pick a point; with no points the
        // result stays zero.
        if (i == 0 || d > best) {
            best = d;
            out = p;
        }
    }
}
