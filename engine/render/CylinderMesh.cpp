/*
 * Generates the cylinder's vertices column by column around the z axis. It then joins neighbouring
 * columns with side triangles and, when closed, adds cap fans to the two centre vertices.
 */
#include "engine/render/CylinderMesh.h"

#include <cmath>

CylinderMesh::CylinderMesh(uint32_t c, uint32_t s, bool closed, float r, float h) : m_closed(closed)
{
    // The angles and heights are fractions of the segment and stack counts.
    if (c < 1 || s < 1)
        return;
    const double pi = 3.14159265358979323846;
    for (uint32_t i = 0; i <= c; ++i) {
        const double a = i * 2.0 * pi / c;
        const float x = static_cast<float>(r * std::cos(a));
        const float y = static_cast<float>(r * std::sin(a));
        for (uint32_t k = 0; k <= s; ++k) {
            // Heights step evenly: with h 2 and s 4, k = 0..4 gives z = -1, -0.5, 0, 0.5, 1.
            const float z = -h / 2 + k * h / s;
            m_vertices.push_back({x, y, z, x, y, 0.0f, 1.0f - float(i) / c, float(k) / s});
        }
    }
    const uint32_t top = static_cast<uint32_t>(m_vertices.size());
    m_vertices.push_back({0.0f, 0.0f, h / 2, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f});
    const uint32_t bottom = top + 1;
    m_vertices.push_back({0.0f, 0.0f, -h / 2, 0.0f, 0.0f, -1.0f, 0.5f, 1.0f});

    // Each column holds s + 1 vertices, so v(1, 0) is s + 1 and v(j, s) is the top vertex of
    // column j.
    const auto v = [s](uint32_t i, uint32_t k) { return i * (s + 1) + k; };
    for (uint32_t j = 0; j < c; ++j) {
        for (uint32_t k = 0; k < s; ++k) {
            Triangle(v(j, k), v(j + 1, k + 1), v(j, k + 1));
            Triangle(v(j + 1, k), v(j + 1, k + 1), v(j, k));
        }
    }
    if (!closed)
        return;
    for (uint32_t j = 0; j < c; ++j) {
        // The top fan uses the last row of each column and the bottom fan the first, with the two
        // outer corners in opposite order.
        Triangle(top, v(j, s), v(j + 1, s));
        Triangle(bottom, v(j + 1, 0), v(j, 0));
    }
}
