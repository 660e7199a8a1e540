/*
 * Locks a mesh's vertex buffer for the object's lifetime and copies each vertex's leading 12-byte
 * position in or out at index times stride. The buffer is unlocked only if the lock succeeded.
 */
#include "fishmodel/VertexPositions.h"

#include <cstring>

VertexPositions::VertexPositions(ID3DXMesh* mesh, DWORD flags) : m_mesh(mesh)
{
    if (!mesh)
        return;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    // Get and Set copy 12 bytes from the start of each vertex, so the position must come first, at
    // offset 0, as three floats.
    if (FAILED(mesh->GetDeclaration(declaration)) || declaration[0].Usage != D3DDECLUSAGE_POSITION
        || declaration[0].Offset != 0 || declaration[0].Type != D3DDECLTYPE_FLOAT3
        || mesh->GetNumBytesPerVertex() < 12)
        return;
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(flags, &data)) || !data)
        return;
    m_data = static_cast<uint8_t*>(data);
    m_count = mesh->GetNumVertices();
    m_stride = mesh->GetNumBytesPerVertex();
}

VertexPositions::~VertexPositions()
{
    if (m_data)
        m_mesh->UnlockVertexBuffer();
}

Vector3 VertexPositions::Get(uint32_t index) const
{
    Vector3 p;
    // Unchecked: IsOpen must be true and index must be below Count.
    std::memcpy(&p, m_data + static_cast<size_t>(index) * m_stride, 12);
    return p;
}

void VertexPositions::Set(uint32_t index, const Vector3& position)
{
    std::memcpy(m_data + static_cast<size_t>(index) * m_stride, &position, 12);
}
