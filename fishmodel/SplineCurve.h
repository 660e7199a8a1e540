#pragma once
// A uniform cubic B-spline through n points, in doubles. The end points are stored three times
// each (n + 4 control points), so the curve starts exactly at the first point and ends exactly at
// the last. Parameters run from 0 (the first point) to 1 (the last).

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

class SplineCurve {
public:
    struct Point {
        double x = 0, y = 0, z = 0;
    };

    // n points evenly spaced on the z axis from -0.5 to 0.5 (n >= 2).
    explicit SplineCurve(int32_t n);

    int32_t Count() const { return m_count; }
    // Point i (0 <= i < n), written to every control slot that stands for it.
    void SetPoint(int32_t i, const Vector3& p);

    // The curve at t. t is held to [0, 1]: the curve does not go on past its ends.
    Point Evaluate(double t) const;
    // The distance from the curve at t to the curve at t + step.
    double ChordLength(double t, double step) const;
    // The direction from t to t + step, unit length when longer than 1e-6.
    Vector3 Tangent(double t, double step) const;
    // The parameter a length a further along the curve from t (backwards for a negative a), found
    // in chords of a quarter point spacing. -1 when the curve ends, or 100 chords pass, before the
    // length is covered.
    double AdvanceByLength(double a, double t) const;

private:
    int32_t m_count;
    std::vector<Point> m_points;
};
