/*
 * Builds the sphere in the PrimitiveMesh buffers through At and Triangle: the top pole, then n - 1
 * rings from the top down at polar angles kπ/n, then the bottom pole. Triangles follow as a fan
 * from each pole plus two per quad between neighbouring rings.
 */
#include "engine/render/SphereMesh.h"

#include <cmath>

SphereMesh::SphereMesh(uint32_t n, float r)
{
    // One segment would leave no ring for the fans to reach.
    if (n < 2)
        return;
    const double pi = 3.14159265358979323846;
    // One vertex more than the 2n quads need puts p = 0 (u 1) and p = 2π (u 0) at one position, so
    // the last quad of a ring does not interpolate u back across the whole texture.
    const uint32_t ring = 2 * n + 1;
    m_vertices.reserve((n - 1) * ring + 2);
    // 2n triangles in each pole fan and 4n in each of the n - 2 bands, three indices apiece: n = 2
    // gives 24.
    m_indices.reserve(12 * n * (n - 1));
    m_vertices.push_back(At(0.0f, r, 0.0f, 0.5f, 1.0f));
    for (uint32_t k = 0; k + 1 < n; ++k) {
        const double t = (k + 1) * pi / n;
        for (uint32_t j = 0; j < ring; ++j) {
            const double p = j * pi / n;
            m_vertices.push_back(At(static_cast<float>(r * std::sin(t) * std::sin(p)),
                static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t) * std::cos(p)),
                static_cast<float>(1.0 - double(j) / (2.0 * n)),
                static_cast<float>((1.0 - std::cos(t)) / 2.0)));
        }
    }
    const uint32_t bottom = static_cast<uint32_t>(m_vertices.size());
    m_vertices.push_back(At(0.0f, -r, 0.0f, 0.5f, 1.0f));

    const auto v = [ring](uint32_t k, uint32_t j) { return 1 + k * ring + j; };
    for (uint32_t i = 2; i <= ring; ++i)
        Triangle(0, i - 1, i);
    for (uint32_t k = 0; k + 2 < n; ++k) {
        for (uint32_t j = 0; j < 2 * n; ++j) {
            Triangle(v(k, j), v(k + 1, j), v(k, j + 1));
            Triangle(v(k, j + 1), v(k + 1, j), v(k + 1, j + 1));
        }
    }
    // The bottom fan lists each pair in the opposite order to the top fan's, so both caps wind the
    // same way seen from outside.
    for (uint32_t j = 0; j < 2 * n; ++j)
        Triangle(bottom, v(n - 2, j + 1), v(n - 2, j));
}
