/*
 * Keeps a regular grid of quads inside a dynamic D3DX mesh that exists only between a device reset
 * and the next loss. The constructor sizes the grid and registers with the device event hub.
 * DeviceReset creates the mesh and writes its triangle indices and a flat vertex layout;
 * DeviceLost and the destructor release it. Owners call Reposition to lay the flat grid at a new
 * centre, write heights between LockVertices and UnlockVertices, then call RecomputeNormals, which
 * also leaves each vertex's summed face normals in m_normalSums. Draw binds the mesh's own buffers
 * and draws them as one indexed triangle list.
 */
#include "aquarium/TileMesh.h"

#include "engine/render/DeviceEventHub.h"

#include <cstdint>

// Columns and rows count vertices, one more than the quads each way; 4 x 3 quads give 5 x 4 = 20
// vertices and 6 x 12 = 72 indices. m_vertexCount can use m_columns and m_rows only because those
// members are declared before it.
TileMesh::TileMesh(unsigned quadsAcross, unsigned quadsDeep, float width, float depth, const Vector3& origin)
    : m_columns(quadsAcross + 1), m_rows(quadsDeep + 1), m_width(width), m_depth(depth), m_origin(origin),
      m_mesh(nullptr), m_vertexCount(m_columns * m_rows), m_indexCount(6 * quadsAcross * quadsDeep),
      m_hub(&DeviceEventHub::Instance())
{
    // NormalSums() has one entry per vertex from the start, each pointing straight up, even before
    // any mesh exists.
    m_normalSums.assign(m_vertexCount, Vector3(0, 1, 0));
    m_hub->Register(this);
}

TileMesh::~TileMesh()
{
    // Leaving the hub before the release means no later reset can recreate a mesh that nothing
    // would release.
    m_hub->Unregister(this);
    ReleaseMesh();
}

const D3DVERTEXELEMENT9* TileMesh::VertexElements()
{
    // The offsets 0, 12 and 24 follow TileVertex's float[3], float[3], float[2] fields, 32 bytes
    // in all. The array is static so the returned pointer stays valid.
    static const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    return elements;
}

HRESULT TileMesh::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    // A second reset without a loss in between would otherwise leak the earlier mesh.
    ReleaseMesh();
    // Two triangles per quad. This is zero when either quad count was 0, and then no mesh is made.
    // Without D3DXMESH_32BIT the mesh uses 16-bit indices, which matches FillIndices' uint16_t
    // writes.
    const DWORD faces = 2 * (m_columns - 1) * (m_rows - 1);
    if (faces == 0
        || FAILED(
            D3DXCreateMesh(faces, m_vertexCount, D3DXMESH_DYNAMIC, VertexElements(), device, &m_mesh))) {
        // A null mesh makes every other method skip its work, so the tile stays invisible until
        // the next reset. S_OK is returned either way.
        m_mesh = nullptr;
        return S_OK;
    }
    // Both buffers are new here, so their DISCARD locks lose nothing.
    FillIndices();
    FillVertices();
    return S_OK;
}

HRESULT TileMesh::DeviceLost()
{
    ReleaseMesh();
    return S_OK;
}

void TileMesh::ReleaseMesh()
{
    if (m_mesh) {
        m_mesh->Release();
        m_mesh = nullptr;
    }
}

void TileMesh::FillIndices()
{
    void* data = nullptr;
    if (FAILED(m_mesh->LockIndexBuffer(D3DLOCK_DISCARD, &data)))
        return;
    uint16_t* index = static_cast<uint16_t*>(data);
    // Each quad is split along its diagonal from (j, i) to (j + 1, i + 1).
    for (unsigned i = 0; i + 1 < m_rows; ++i) {
        for (unsigned j = 0; j + 1 < m_columns; ++j) {
            // With a = i * columns + j, the quad's triangles are (a, a + columns, a + columns + 1)
            // and (a, a + columns + 1, a + 1). With 3 columns, quad (0, 0) gives 0, 3, 4 and 0, 4,
            // 1.
            const unsigned a = i * m_columns + j;
            *index++ = static_cast<uint16_t>(a);
            *index++ = static_cast<uint16_t>(a + m_columns);
            *index++ = static_cast<uint16_t>(a + m_columns + 1);
            *index++ = static_cast<uint16_t>(a);
            *index++ = static_cast<uint16_t>(a + m_columns + 1);
            *index++ = static_cast<uint16_t>(a + 1);
        }
    }
    m_mesh->UnlockIndexBuffer();
}

void TileMesh::Reposition(const Vector3& origin)
{
    m_origin = origin;
    // FillVertices overwrites heights and normals, so callers must write heights and recompute
    // normals again after every move.
    FillVertices();
}

void TileMesh::FillVertices()
{
    if (!m_mesh)
        return;
    void* data = nullptr;
    if (FAILED(m_mesh->LockVertexBuffer(D3DLOCK_DISCARD, &data)))
        return;
    // The sums are reset to match the upward normals written below.
    m_normalSums.assign(m_vertexCount, Vector3(0, 1, 0));
    TileVertex* vertex = static_cast<TileVertex*>(data);
    for (unsigned r = 0; r < m_rows; ++r) {
        // m_rows - 1 is at least 1 here, because a mesh exists only with at least one quad each
        // way. Depth 100 over 5 rows gives z = -50, -25, 0, 25, 50.
        const float z = -m_depth / 2 + r * m_depth / (m_rows - 1);
        for (unsigned c = 0; c < m_columns; ++c, ++vertex) {
            // u = x / width is measured from the tile's centre, so it runs from -0.5 to 0.5
            // wherever the tile lies.
            const float x = -m_width / 2 + c * m_width / (m_columns - 1);
            *vertex = TileVertex {
                {m_origin.x + x, m_origin.y, m_origin.z + z}, {0, 1, 0}, {x / m_width, z / m_depth}};
        }
    }
    m_mesh->UnlockVertexBuffer();
}

void TileMesh::RecomputeNormals()
{
    if (!m_mesh)
        return;
    // If either lock below fails, the sums stay all zero and the vertex normals are left
    // untouched.
    m_normalSums.assign(m_vertexCount, Vector3(0, 0, 0));
    void* indexData = nullptr;
    void* vertexData = nullptr;
    if (FAILED(m_mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData)))
        return;
    // The index buffer is unlocked before returning so no lock is left held.
    if (FAILED(m_mesh->LockVertexBuffer(0, &vertexData))) {
        m_mesh->UnlockIndexBuffer();
        return;
    }
    const uint16_t* index = static_cast<const uint16_t*>(indexData);
    TileVertex* vertices = static_cast<TileVertex*>(vertexData);
    // t + 2 < m_indexCount visits whole triangles only; m_indexCount is always a multiple of 6.
    for (unsigned t = 0; t + 2 < m_indexCount; t += 3) {
        const unsigned i0 = index[t], i1 = index[t + 1], i2 = index[t + 2];
        const Vector3 p0(vertices[i0].position[0], vertices[i0].position[1], vertices[i0].position[2]);
        const Vector3 p1(vertices[i1].position[0], vertices[i1].position[1], vertices[i1].position[2]);
        const Vector3 p2(vertices[i2].position[0], vertices[i2].position[1], vertices[i2].position[2]);
        // Not normalised: larger faces weigh more.
        const Vector3 n = Vector3(p1 - p0).Cross(Vector3(p2 - p0));
        m_normalSums[i0] += n;
        m_normalSums[i1] += n;
        m_normalSums[i2] += n;
    }
    for (unsigned i = 0; i < m_vertexCount; ++i) {
        Vector3 n = m_normalSums[i];
        n.Normalize();
        vertices[i].normal[0] = n.x;
        vertices[i].normal[1] = n.y;
        vertices[i].normal[2] = n.z;
    }
    m_mesh->UnlockVertexBuffer();
    m_mesh->UnlockIndexBuffer();
}

void TileMesh::SetVertexNormal(unsigned index, const Vector3& normal)
{
    if (index >= m_vertexCount)
        return;
    // Each call locks and unlocks the whole buffer for one vertex. Many writes are cheaper through
    // a single LockVertices.
    TileVertex* vertices = LockVertices();
    if (!vertices)
        return;
    vertices[index].normal[0] = normal.x;
    vertices[index].normal[1] = normal.y;
    vertices[index].normal[2] = normal.z;
    UnlockVertices();
}

TileVertex* TileMesh::LockVertices()
{
    void* data = nullptr;
    // Flag 0 keeps the buffer's contents, so the flat layout from Reposition is still there to be
    // edited.
    if (!m_mesh || FAILED(m_mesh->LockVertexBuffer(0, &data)))
        return nullptr;
    return static_cast<TileVertex*>(data);
}

void TileMesh::UnlockVertices()
{
    if (m_mesh)
        m_mesh->UnlockVertexBuffer();
}

HRESULT TileMesh::Draw(IDirect3DDevice9* device)
{
    if (!m_mesh)
        return E_FAIL;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    HRESULT hr = m_mesh->GetVertexBuffer(&vertices);
    if (FAILED(hr))
        return hr;
    hr = m_mesh->GetIndexBuffer(&indices);
    if (FAILED(hr)) {
        // GetVertexBuffer and GetIndexBuffer each add a COM reference, so every path releases what
        // it got.
        vertices->Release();
        return hr;
    }
    device->SetStreamSource(0, vertices, 0, m_mesh->GetNumBytesPerVertex());
    device->SetIndices(indices);
    // m_indexCount / 3 triangles, which equals the face count the mesh was created with. The
    // vertex declaration is the one the caller has set.
    hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_vertexCount, 0, m_indexCount / 3);
    indices->Release();
    vertices->Release();
    return hr;
}
