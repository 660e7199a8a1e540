#pragma once

#include <vector>

namespace scenery {

// A square grid of heights that wraps at its edges, used to light a texture's relief so that
// grains, ripples and rock faces read as shapes.
class HeightField {
public:
    explicit HeightField(int size);

    int size() const { return m_size; }
    float& At(int x, int y) { return m_h[Index(x, y)]; }
    float At(int x, int y) const { return m_h[Index(x, y)]; }

    // Lambert term of the surface at (x, y) for a light from the upper left, 45 degrees up;
    // strength turns height differences into slopes. A flat spot gives about 0.71.
    float Light(int x, int y, float strength) const;

private:
    int Index(int x, int y) const;

    int m_size;
    std::vector<float> m_h;
};

} // namespace scenery
