/*
 * Evaluates a monotone piecewise cubic through control points. The constructor fixes one slope per
 * point from the neighbouring secants and limits them so no piece overshoots. operator() then
 * finds the piece that brackets x and blends its end values and slopes with cubic Hermite basis
 * functions. With a single point every x returns that point's y, and with none it returns 0.
 */
#include "tools/fishgen/Curve.h"

#include <algorithm>
#include <cmath>

namespace fishgen {

Curve::Curve(std::initializer_list<std::pair<float, float>> points)
{
    for (const auto& [x, y] : points) {
        m_x.push_back(x);
        m_y.push_back(y);
    }
    const size_t n = m_x.size();
    m_slope.assign(n, 0.0f);
    if (n < 2)
        return;
    // Secant of each piece; x must ascend strictly, or a piece has zero width.
    std::vector<float> secant(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        secant[i] = (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]);
    m_slope[0] = secant[0];
    m_slope[n - 1] = secant[n - 2];
    // An interior slope is zero where the neighbouring secants differ in sign or one is flat (a
    // local peak or valley), otherwise their mean. Example: secants 1 and 3 give slope 2.
    for (size_t i = 1; i + 1 < n; ++i)
        m_slope[i] = secant[i - 1] * secant[i] <= 0.0f ? 0.0f : (secant[i - 1] + secant[i]) * 0.5f;
    // Fritsch-Carlson: keep each piece monotone.
    for (size_t i = 0; i + 1 < n; ++i) {
        // A flat piece forces both its end slopes to zero so it stays flat.
        if (secant[i] == 0.0f) {
            m_slope[i] = m_slope[i + 1] = 0.0f;
            continue;
        }
        const float a = m_slope[i] / secant[i], b = m_slope[i + 1] / secant[i];
        const float h = a * a + b * b;
        // If the slope ratios (a, b) lie outside the circle of radius 3, both are scaled onto it.
        // Example: a = 4, b = 0 gives h = 16, t = 0.75 and a = 3.
        if (h > 9.0f) {
            const float t = 3.0f / std::sqrt(h);
            m_slope[i] = t * a * secant[i];
            m_slope[i + 1] = t * b * secant[i];
        }
    }
}

float Curve::operator()(float x) const
{
    if (m_x.empty())
        return 0.0f;
    if (x <= m_x.front())
        return m_y.front();
    if (x >= m_x.back())
        return m_y.back();
    // upper_bound finds the first point past x; one before it starts the piece. The end checks
    // above keep i in 0 .. n - 2.
    const size_t i = static_cast<size_t>(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin()) - 1;
    const float h = m_x[i + 1] - m_x[i];
    const float t = (x - m_x[i]) / h;
    const float t2 = t * t, t3 = t2 * t;
    // Hermite form: t = 0 yields m_y[i] and t = 1 yields m_y[i + 1], with the slopes scaled by the
    // piece width h.
    return (2 * t3 - 3 * t2 + 1) * m_y[i] + (t3 - 2 * t2 + t) * h * m_slope[i]
        + (-2 * t3 + 3 * t2) * m_y[i + 1] + (t3 - t2) * h * m_slope[i + 1];
}

} // namespace fishgen
