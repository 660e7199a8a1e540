#include "engine/collide/ConvexShape.h"

#include "engine/collide/CentreBox.h"
#include "engine/collide/CollisionQuery.h"
#include "engine/collide/GjkSimplex.h"
#include "engine/math/Matrix4.h"

#include <algorithm>
#include <cmath>

namespace {

const int kMaxRounds = 1000;

// A direction of A's space taken into B's space by the transpose of the B-to-A 3x3 part.
Vector3 IntoB(const Vector3& v, const Matrix4& bToA)
{
    return Vector3(bToA._11 * v.x + bToA._12 * v.y + bToA._13 * v.z,
        bToA._21 * v.x + bToA._22 * v.y + bToA._23 * v.z, bToA._31 * v.x + bToA._32 * v.y + bToA._33 * v.z);
}

struct SupportPair {
    Vector3 a; // on A, A's space
    Vector3 b; // on B, B's space
    Vector3 w; // a - b, in A's space
};

// The point of A - B farthest along -v.
SupportPair SupportOfDifference(
    const ConvexShape& a, const ConvexShape& b, const Vector3& v, const Matrix4& bToA)
{
    SupportPair pair;
    a.Support(pair.a, -v);
    b.Support(pair.b, IntoB(v, bToA));
    Vector3 bInA;
    TransformPoint(bInA, pair.b, bToA);
    pair.w = pair.a - bInA;
    return pair;
}

} // namespace

bool ConvexShape::Collide(const CollisionShape& other, CollisionQuery& query) const
{
    if (other.Tag() != kConvexTag) {
        // Only a shape that can descend to convex parts tests against us: ask it, with the roles
        // of the query swapped, and swap the answers back.
        CollisionQuery swapped(query.kind, query.matrixB, query.matrixA, query.direction);
        const bool hit = other.Collide(*this, swapped);
        query.closestA = swapped.closestB;
        query.closestB = swapped.closestA;
        query.shapeA = swapped.shapeB;
        query.shapeB = swapped.shapeA;
        query.separation = -swapped.separation;
        return hit;
    }
    const ConvexShape& convex = static_cast<const ConvexShape&>(other);
    switch (query.kind) {
    case CollisionQuery::kOverlapWithPoints:
        return IntersectWithPoints(convex, query);
    case CollisionQuery::kDistance:
        return Distance(convex, query);
    default:
        break;
    }
    const bool hit = Overlap(convex, query, false);
    if (hit && query.kind == CollisionQuery::kOverlapShapes) {
        query.shapeA = this;
        query.shapeB = &other;
    }
    return hit;
}

bool ConvexShape::IntersectWithPoints(const ConvexShape& other, CollisionQuery& query) const
{
    return Overlap(other, query, true);
}

bool ConvexShape::Overlap(const ConvexShape& other, CollisionQuery& query, bool withPoints) const
{
    const Matrix4& bToA = query.GetRelativeBtoA();
    GjkSimplex simplex;
    Vector3 v = query.StartDirection();
    bool overlap = true;
    for (int round = 0; round < kMaxRounds; ++round) {
        const SupportPair s = SupportOfDifference(*this, other, v, bToA);
        // A plane through the origin with normal v separates the shapes.
        if (s.w.Dot(v) > 0) {
            overlap = false;
            break;
        }
        // A point already held: the search is stuck short of the origin.
        if (!simplex.AddPoint(s.w, s.a, s.b)) {
            overlap = false;
            break;
        }
        if (!simplex.ClosestPoint(v)) {
            overlap = false;
            break;
        }
        // A full simplex encloses the origin; a vanishing v has reached it.
        if (simplex.IsFull() || v.LengthSquared() <= 1e-10f)
            break;
    }
    query.StoreDirection(v);
    if (overlap && withPoints)
        simplex.ComputePoints(query.closestA, query.closestB);
    return overlap;
}

void ConvexShape::ClosestPoints(const ConvexShape& other, CollisionQuery& query) const
{
    const Matrix4& bToA = query.GetRelativeBtoA();
    Vector3 a0, b0;
    Support(a0, Vector3());
    other.Support(b0, Vector3());
    Vector3 b0InA;
    TransformPoint(b0InA, b0, bToA);
    Vector3 v = a0 - b0InA;
    query.StoreDirection(v);

    GjkSimplex simplex;
    float mu = 0; // the best lower bound on the distance so far
    float length = v.Length();
    for (int round = 0; round < kMaxRounds && length > 0.001f; ++round) {
        const SupportPair s = SupportOfDifference(*this, other, v, bToA);
        const float delta = s.w.Dot(v) / length;
        mu = std::max(mu, delta);
        if (length - mu <= 0.001f * length)
            break;
        if (!simplex.AddPoint(s.w, s.a, s.b))
            break;
        if (!simplex.ClosestPoint(v))
            break;
        length = v.Length();
        if (simplex.IsFull())
            break;
    }
    query.StoreDirection(v);
    if (simplex.IsEmpty()) {
        // Already as close as the tolerance allows at the first pair of support points.
        query.closestA = a0;
        query.closestB = b0;
    } else {
        simplex.ComputePoints(query.closestA, query.closestB);
    }
}

bool ConvexShape::Distance(const ConvexShape& other, CollisionQuery& query) const
{
    ClosestPoints(other, query);
    if (query.matrixA)
        TransformPointInPlace(query.closestA, *query.matrixA);
    if (query.matrixB)
        TransformPointInPlace(query.closestB, *query.matrixB);
    query.separation = query.closestA - query.closestB;
    return true;
}

void ConvexShape::WorldBounds(CentreBox& out, const Matrix4* matrix) const
{
    if (!matrix) {
        LocalBounds(out);
        return;
    }
    const Matrix4& m = *matrix;
    float low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        // World axis i seen from the shape: column i of the 3x3 part.
        const Vector3 direction(m.m[0][axis], m.m[1][axis], m.m[2][axis]);
        Vector3 lowest, highest;
        Support(lowest, -direction);
        Support(highest, direction);
        TransformPointInPlace(lowest, m);
        TransformPointInPlace(highest, m);
        low[axis] = lowest.Component(axis);
        high[axis] = highest.Component(axis);
    }
    out = MakeCentreBox(Vector3(low[0], low[1], low[2]), Vector3(high[0], high[1], high[2]));
}

void ConvexShape::LocalBounds(CentreBox& out) const
{
    Vector3 p[6];
    Support(p[0], Vector3(-1, 0, 0));
    Support(p[1], Vector3(1, 0, 0));
    Support(p[2], Vector3(0, -1, 0));
    Support(p[3], Vector3(0, 1, 0));
    Support(p[4], Vector3(0, 0, -1));
    Support(p[5], Vector3(0, 0, 1));
    out = MakeCentreBox(Vector3(p[0].x, p[2].y, p[4].z), Vector3(p[1].x, p[3].y, p[5].z));
}
