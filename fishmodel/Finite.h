#pragma once
// Whether values are finite numbers: what comes from outside the motion code (steering goals,
// paths, animation keys, time steps) is checked before it can reach a pose.

#include "engine/math/Matrix4.h"
#include "engine/math/PoseKey.h"
#include "engine/math/Vector3.h"

#include <cmath>

inline bool IsFinite(float v)
{
    return std::isfinite(v);
}

inline bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Matrix4& m)
{
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m.m[i >> 2][i & 3]))
            return false;
    }
    return true;
}

inline bool IsFinite(const PoseKey& pose)
{
    const Quaternion& q = pose.rotation;
    return IsFinite(pose.scale) && IsFinite(pose.position) && std::isfinite(q.x) && std::isfinite(q.y)
        && std::isfinite(q.z) && std::isfinite(q.w);
}
