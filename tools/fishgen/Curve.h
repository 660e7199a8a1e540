#pragma once
// A smooth curve through control points (x ascending): monotone cubic Hermite interpolation, so
// outlines never overshoot their points; constant beyond the ends.

#include <utility>
#include <vector>

namespace fishgen {

class Curve {
public:
    Curve() = default;
    Curve(std::initializer_list<std::pair<float, float>> points);

    float operator()(float x) const;
    bool Empty() const { return m_x.empty(); }

private:
    std::vector<float> m_x, m_y, m_slope;
};

} // namespace fishgen
