/*
 * Builds on first request, then caches, the relative transforms between the two shapes' spaces and
 * their element-wise absolute forms, and chooses the start direction for the GJK search. Each
 * getter computes once behind its made flag, so repeated calls by shapes within one query reuse
 * the result. The absolute forms take their input through the same cached relative getters.
 */
#include "engine/collide/CollisionQuery.h"

#include <cmath>

// A missing matrix stands for identity. Both present gives from * inverse(to); only from gives
// from; only to gives inverse(to); neither gives identity.
const Matrix4& CollisionQuery::Relative(Matrix4& cache, bool& made, const Matrix4* from, const Matrix4* to)
{
    if (made)
        return cache;
    made = true;
    if (from && to) {
        Matrix4 inverse;
        InvertMatrix(inverse, *to, nullptr);
        MultiplyMatrices(cache, *from, inverse);
    } else if (from) {
        cache = *from;
    } else if (to) {
        InvertMatrix(cache, *to, nullptr);
    } else {
        cache = Matrix4::Identity();
    }
    return cache;
}

void CollisionQuery::Absolute(Matrix4& out, const Matrix4& m)
{
    // Only the 3x3 part is filled; every other element is whatever a default-constructed Matrix4
    // holds.
    out = Matrix4();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = std::fabs(m.m[i][j]);
}

const Matrix4& CollisionQuery::GetRelativeBtoA()
{
    return Relative(bToA_, madeBtoA_, matrixB, matrixA);
}

const Matrix4& CollisionQuery::GetRelativeAtoB()
{
    return Relative(aToB_, madeAtoB_, matrixA, matrixB);
}

const Matrix4& CollisionQuery::GetAbsRelativeBtoA()
{
    if (!madeAbsBtoA_) {
        Absolute(absBtoA_, GetRelativeBtoA());
        madeAbsBtoA_ = true;
    }
    return absBtoA_;
}

const Matrix4& CollisionQuery::GetAbsRelativeAtoB()
{
    if (!madeAbsAtoB_) {
        Absolute(absAtoB_, GetRelativeAtoB());
        madeAbsAtoB_ = true;
    }
    return absAtoB_;
}

Vector3 CollisionQuery::StartDirection()
{
    // The caller's vector is used only when it is finite and non-zero, so a NaN or zero vector
    // from an earlier test falls through to the offset.
    if (direction && std::isfinite(direction->x) && std::isfinite(direction->y) && std::isfinite(direction->z)
        && direction->LengthSquared() > 0.0f)
        return *direction;
    // A point of A - B: A's origin minus B's origin, both in A's space.
    const Matrix4& r = GetRelativeBtoA();
    // The fourth row of B-to-A is B's origin in A's space, so its negation is A's origin minus
    // B's. B at (2,0,0) gives (-2,0,0).
    const Vector3 offset(-r._41, -r._42, -r._43);
    if (std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z)
        && offset.LengthSquared() > 0.0f)
        return offset;
    // Coincident origins leave no offset, so any non-zero vector is needed; +x is used.
    return Vector3(1, 0, 0);
}
