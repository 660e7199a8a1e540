#pragma once
// A shape made in system memory for drawing with the fixed-function pipeline: 32-byte vertices
// (position, normal, one pair of texture coordinates: D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1) and
// 32-bit triangle-list indices. The kinds (SphereMesh, BoxMesh, CylinderMesh, GridMesh) fill them
// in their constructors; a shape never changes afterwards.

#include <d3d9.h>

#include <cstdint>
#include <vector>

struct PrimitiveVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(PrimitiveVertex) == 32, "primitive vertices are 32 bytes");

class PrimitiveMesh {
public:
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

    virtual ~PrimitiveMesh() = default;

    uint32_t VertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }
    uint32_t IndexCount() const { return static_cast<uint32_t>(m_indices.size()); }
    const std::vector<PrimitiveVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }

protected:
    PrimitiveMesh() = default;
    // A vertex whose normal is its position (as the shapes centred on the origin have it).
    static PrimitiveVertex At(float x, float y, float z, float u, float v)
    {
        return {x, y, z, x, y, z, u, v};
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        m_indices.push_back(a);
        m_indices.push_back(b);
        m_indices.push_back(c);
    }

    std::vector<PrimitiveVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};
