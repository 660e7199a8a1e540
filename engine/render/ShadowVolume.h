#pragma once
// A shadow-volume renderer for one fish: from the fish's mesh it builds a shadow mesh in which
// every face has vertices of its own carrying the face normal and every edge between two faces is
// joined by a quad of no area, so that a vertex shader that stretches the faces turned from the
// light away from it ("ShadowVolume.fx", "ShowShadowVolume") makes a closed volume. Edges of a
// mesh that is not closed are first closed by patch faces over each open loop. The fish object
// has a place for one; the aquarium gives none of its fish a shadow volume.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/EffectRef.h"

#include <d3dx9.h>

#include <cstdint>
#include <vector>

class MeshParts;
class CameraView;

class ShadowVolume {
public:
    // The vertex of a shadow mesh: a position and the normal of its face.
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
    };

    explicit ShadowVolume(const StrongHandle<MeshParts>& source);
    ~ShadowVolume();
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;

    // Builds the shadow mesh from the source's mesh when there is none.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    // Lets the shadow mesh go.
    HRESULT DeviceLost();
    // Sets the camera's matrices, the light (a point 800 above the world's origin, in view space),
    // the far plane and the bone count, then draws the shadow mesh with every pass of
    // "ShowShadowVolume" (nothing without a shadow mesh).
    HRESULT Render(IDirect3DDevice9* device, CameraView& camera);
    // Releases the vertex declaration and drops the source.
    void Release();

    void SetWorld(const Matrix4& world) { m_world = world; }
    ID3DXMesh* ShadowMesh() const { return m_shadowMesh; }

    // The shadow geometry of a triangle list (positions, 32-bit indices) whose coincident
    // positions share the representative pointReps names: its vertices and triangles.
    static void BuildGeometry(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& indices,
        const std::vector<uint32_t>& pointReps, std::vector<Vertex>* vertices,
        std::vector<uint32_t>* triangles);

private:
    HRESULT Build(IDirect3DDevice9* device);

    Matrix4 m_world;
    StrongHandle<MeshParts> m_source;
    ID3DXMesh* m_shadowMesh = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    EffectRef m_effect;
};
