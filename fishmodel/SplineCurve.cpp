/*
 * Evaluates a uniform cubic B-spline over the stored control points and measures length along it
 * by adding up short chords. SetPoint fills the tripled end slots, and Evaluate maps a parameter
 * onto one of n + 1 segments. AdvanceByLength walks chords from a start parameter until the length
 * is covered, then interpolates inside the last chord.
 */
#include "fishmodel/SplineCurve.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(const SplineCurve::Point& a, const SplineCurve::Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// At least two points, so the spacing divisor m_count - 1 is never 0; n = 3 puts the points at z =
// -0.5, 0 and 0.5.
SplineCurve::SplineCurve(int32_t n) : m_count(std::max<int32_t>(n, 2)), m_points(m_count + 4)
{
    for (int32_t i = 0; i < m_count; ++i)
        SetPoint(i, Vector3(0, 0, static_cast<float>(static_cast<double>(i) / (m_count - 1) - 0.5)));
}

void SplineCurve::SetPoint(int32_t i, const Vector3& p)
{
    const Point point {p.x, p.y, p.z};
    if (i == 0) {
        m_points[0] = m_points[1] = m_points[2] = point;
    } else if (i == m_count - 1) {
        m_points[m_count + 1] = m_points[m_count + 2] = m_points[m_count + 3] = point;
    } else if (i > 0 && i < m_count - 1) {
        m_points[i + 2] = point;
    }
}

SplineCurve::Point SplineCurve::Evaluate(double t) const
{
    // Outside [0, 1] the segment index would leave the control points (a walk backwards from the
    // head steps below 0 near the tail); the curve is held at its ends instead.
    t = std::clamp(t, 0.0, 1.0);
    // With n = 4, t = 0.5 gives s = 2.5, j = 2, u = 0.5; t = 1 gives s = 5, clamped to j = 4 with
    // u = 1, where the weights 1/6, 4/6, 1/6 all fall on the tripled last point.
    const double s = t * (m_count + 1);
    const int32_t j = std::clamp(static_cast<int32_t>(std::floor(s)), 0, m_count);
    const double u = s - j;
    const double u2 = u * u, u3 = u2 * u;
    const double b0 = (1 - u) * (1 - u) * (1 - u) / 6;
    const double b1 = u3 / 2 - u2 + 2.0 / 3.0;
    const double b2 = (-3 * u3 + 3 * u2 + 3 * u + 1) / 6;
    const double b3 = u3 / 6;
    const Point& p0 = m_points[j];
    const Point& p1 = m_points[j + 1];
    const Point& p2 = m_points[j + 2];
    const Point& p3 = m_points[j + 3];
    return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y,
        b0 * p0.z + b1 * p1.z + b2 * p2.z + b3 * p3.z};
}

double SplineCurve::ChordLength(double t, double step) const
{
    return Distance(Evaluate(t), Evaluate(t + step));
}

Vector3 SplineCurve::Tangent(double t, double step) const
{
    const Point a = Evaluate(t), b = Evaluate(t + step);
    Vector3 d(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y), static_cast<float>(b.z - a.z));
    return d.Normalize();
}

double SplineCurve::AdvanceByLength(double a, double t) const
{
    // The parameter step is a quarter of the point spacing; a negative length walks backwards with
    // a negative step.
    double step = 0.25 / (m_count - 1);
    if (a < 0) {
        a = -a;
        step = -step;
    }
    double sum = 0;
    for (int i = 0; i < 100; ++i) {
        // The last chord stops at the end of the curve; past it there is no more length to find.
        const double next = std::clamp(t + step, 0.0, 1.0);
        if (next == t)
            return -1;
        const double chord = next - t;
        const double c = ChordLength(t, chord);
        sum += c;
        t = next;
        if (sum >= a)
            return c > 0 ? t - chord * (sum - a) / c : t;
    }
    return -1;
}
