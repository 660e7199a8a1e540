#pragma once
// One square patch of a regular grid in a dynamic mesh: the sand ground and the water surface lay
// nine of them around the camera, move them as it travels, write heights into their vertices and
// match the normals along their borders. The mesh is a default-pool object: it is made at every
// device reset (flat) and released when the device is lost, so owners rebuild heights and normals
// after each reset. A tile without a mesh (before the first reset, after a loss, or when making
// it failed) is skipped by every operation and stays invisible.

#include "engine/math/Vector3.h"
#include "engine/render/DeviceResource.h"

#include <d3dx9.h>

#include <vector>

class DeviceEventHub;

// One vertex of a tile: 32 bytes.
struct TileVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(TileVertex) == 32, "a tile vertex is 32 bytes");

class TileMesh : public DeviceResource {
public:
    // A tile of quadsAcross x quadsDeep quads covering width x depth around origin (its centre).
    // Registers with the device event hub; no mesh until the next device reset.
    TileMesh(unsigned quadsAcross, unsigned quadsDeep, float width, float depth, const Vector3& origin);
    // Releases the mesh and leaves the hub.
    ~TileMesh() override;
    TileMesh(const TileMesh&) = delete;
    TileMesh& operator=(const TileMesh&) = delete;

    // The layout of TileVertex: position, normal and texture coordinate on stream 0, then the end.
    static const D3DVERTEXELEMENT9* VertexElements();

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    // Makes the mesh, its triangles and its flat vertices. Always S_OK: a tile whose mesh could
    // not be made stays without one until the next reset.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    // Releases the mesh.
    HRESULT DeviceLost() override;

    // Draws every triangle with the declaration, textures and effect pass the caller has set;
    // without buffers it draws nothing and returns the failure.
    HRESULT Draw(IDirect3DDevice9* device);
    // Moves the tile's centre to origin and lays its vertices out flat there: normals up, texture
    // coordinates from -0.5 to 0.5 across the tile wherever it lies.
    void Reposition(const Vector3& origin);
    // Area-weighted face normals summed per vertex into NormalSums(), and the vertex normals set
    // to them normalised.
    void RecomputeNormals();
    // Writes one vertex normal.
    void SetVertexNormal(unsigned index, const Vector3& normal);

    // The vertices for writing heights between Reposition and RecomputeNormals; null without a
    // mesh. Every successful lock is followed by UnlockVertices.
    TileVertex* LockVertices();
    void UnlockVertices();

    bool HasMesh() const { return m_mesh != nullptr; }
    const std::vector<Vector3>& NormalSums() const { return m_normalSums; }
    unsigned Columns() const { return m_columns; }
    unsigned Rows() const { return m_rows; }
    unsigned VertexCount() const { return m_vertexCount; }
    unsigned IndexCount() const { return m_indexCount; }
    float Width() const { return m_width; }
    float Depth() const { return m_depth; }
    const Vector3& Origin() const { return m_origin; }

private:
    void FillIndices();
    // Writes the flat grid at m_origin.
    void FillVertices();
    void ReleaseMesh();

    std::vector<Vector3> m_normalSums;
    unsigned m_columns;
    unsigned m_rows;
    float m_width;
    float m_depth;
    Vector3 m_origin;
    ID3DXMesh* m_mesh;
    unsigned m_vertexCount;
    unsigned m_indexCount;
    DeviceEventHub* m_hub;
};
