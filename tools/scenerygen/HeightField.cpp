/*
 * Holds a wrapping square grid of heights and lights it with one fixed directional light, taking
 * slopes from central differences.
 */
#include "tools/scenerygen/HeightField.h"

#include <algorithm>
#include <cmath>

namespace scenery {

HeightField::HeightField(int size) : m_size(size), m_h(static_cast<size_t>(size) * size, 0.0f) { }

int HeightField::Index(int x, int y) const
{
    // The double modulo maps negatives into range: with size 8, x = -1 gives 7.
    x = ((x % m_size) + m_size) % m_size;
    y = ((y % m_size) + m_size) % m_size;
    return y * m_size + x;
}

float HeightField::Light(int x, int y, float strength) const
{
    const float dx = (At(x + 1, y) - At(x - 1, y)) * 0.5f * strength;
    const float dy = (At(x, y + 1) - At(x, y - 1)) * 0.5f * strength;
    // Normal (-dx, -dy, 1); light from the upper left, 45 degrees up.
    const float lx = -0.5f, ly = -0.5f, lz = 0.70710678f;
    const float n = std::sqrt(dx * dx + dy * dy + 1.0f);
    // The light vector has unit length (0.25 + 0.25 + 0.5), so this is the cosine between normal
    // and light, clamped at zero.
    return std::max(0.0f, (-dx * lx - dy * ly + lz) / n);
}

} // namespace scenery
