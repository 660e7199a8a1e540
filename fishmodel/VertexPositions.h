#pragma once
// The positions of a mesh's vertices while its vertex buffer is locked: read and written by
// vertex index, the position being the FLOAT3 at the start of each vertex. Unlocks when it goes.

#include "engine/math/Vector3.h"

#include <d3dx9mesh.h>

#include <cstdint>

class VertexPositions {
public:
    // Locks the mesh's vertex buffer with flags (D3DLOCK_READONLY to read only).
    VertexPositions(ID3DXMesh* mesh, DWORD flags);
    ~VertexPositions();
    VertexPositions(const VertexPositions&) = delete;
    VertexPositions& operator=(const VertexPositions&) = delete;

    // Whether the buffer is locked and positions lead every vertex.
    bool IsOpen() const { return m_data != nullptr; }
    uint32_t Count() const { return m_count; }
    // Index must be below Count.
    Vector3 Get(uint32_t index) const;
    void Set(uint32_t index, const Vector3& position);

private:
    ID3DXMesh* m_mesh;
    uint8_t* m_data = nullptr;
    uint32_t m_count = 0;
    uint32_t m_stride = 0;
};
