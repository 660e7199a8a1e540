#pragma once
// The simplex of the GJK algorithm: up to four points w of the Minkowski difference A - B, each
// with the support points on A and on B that made it, and Johnson's sub-algorithm, which finds
// the point of the simplex closest to the origin and the smallest subset that holds it.
// Sub-determinants are kept per subset (det[subset][point]) and updated incrementally as each point
// arrives, in double precision.

#include "engine/math/Vector3.h"

class GjkSimplex {
public:
    GjkSimplex() { Reset(); }

    void Reset();
    // Adds w (made from a on A and b on B). False, adding nothing, when w is already held: the
    // search makes no more progress.
    bool AddPoint(const Vector3& w, const Vector3& a, const Vector3& b);
    // v = the point of the simplex closest to the origin; the simplex shrinks to the subset that
    // holds it. False when no subset passes the validity test.
    bool ClosestPoint(Vector3& v);
    // The closest points on A and B: the same weighted sums over the stored support points.
    void ComputePoints(Vector3& a, Vector3& b) const;

    bool IsFull() const { return bits_ == 15; }
    bool IsEmpty() const { return bits_ == 0; }

private:
    void ComputeDeterminants();
    bool IsValid(int subset) const;
    double WeightSum(int subset) const;

    Vector3 w_[4];
    Vector3 a_[4];
    Vector3 b_[4];
    int bits_ = 0; // points in use
    int last_ = 0; // slot of the newest point
    int lastBit_ = 0;
    int allBits_ = 0; // points in use and the newest
    double dot_[4][4] = {};
    double det_[16][4] = {};
};
