#pragma once
// A skinned mesh's vertices placed in the world on the CPU, once a draw of the model for all of its
// passes (a fish peeled in four layers, or drawn into the frame and the glow images): the effects
// place vertices by "g_WorldMatrix" alone (the identity for placed ones). Blending the bones in the
// vertex stage cost every pass of every draw, and a software rasterizer runs the blend under masks
// even for a model without bones; it was most of what its vertex stage did for a fish.
//
// Each subset's vertices are placed under its own palette: the weights of all but the last
// influence read from the vertex, the last taking what they leave, the bones' matrices blended by
// them, positions placed with translation, normals, tangents and binormals by the 3x3 part, in the
// order the vertex stage did it. The blended matrix's fourth column is not exactly (0, 0, 0, 1) when
// the weights' sum is not exactly 1, so the position keeps its fourth coordinate: a placed vertex
// carries a four-float position (the effects place inPosition whole, which a three-float one fills
// with 1), and the picture is the one the vertex stage's blend gave, to the bit.
//
// The buffers come from a pool and go back to it once nothing holds them: a draw gathered for a
// later flush keeps its own while the same model, or another, is placed again.

#include "engine/math/Matrix4.h"
#include "engine/render/DeviceResource.h"

#include <d3dx9.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class MeshWrapper;

// Placed vertices, to be drawn with the mesh's indices in place of its own vertices.
struct PlacedVertices {
    std::shared_ptr<IDirect3DVertexBuffer9> buffer;
    IDirect3DVertexDeclaration9* declaration = nullptr; // kept by SkinnedVertices
    UINT stride = 0;
};

class SkinnedVertices : public DeviceResource {
public:
    using Buffer = std::shared_ptr<const PlacedVertices>;
    // Fills palette (SkinBinding::kMaxPalette matrices) for the subset.
    using PaletteOf = std::function<void(size_t subset, Matrix4* palette)>;

    // Made on first use and registered with the device event hub.
    static SkinnedVertices& Instance();
    ~SkinnedVertices() override;
    SkinnedVertices(const SkinnedVertices&) = delete;
    SkinnedVertices& operator=(const SkinnedVertices&) = delete;

    // The mesh's vertices with those of every enabled subset placed for `bones` influences (1 to
    // 4; more count as 4), laid out as the mesh's but for the four-float position. Null when they
    // cannot be placed here: no bones, a layout without a three-float position or with blend
    // indices that are not a colour or directions that are not three floats, subsets sharing
    // vertices, or no buffer to be had. The caller then draws them as they lie.
    Buffer Place(IDirect3DDevice9* device, MeshWrapper& mesh, int bones, const PaletteOf& palette);

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    // The pool's buffers and the layouts belong to the device.
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return S_OK; }
    HRESULT DeviceLost() override { return S_OK; }

private:
    // Where the elements placing reads and writes lie in a vertex.
    struct Layout {
        UINT size = 0;
        int position = -1, weights = -1, indices = -1, normal = -1, tangent = -1, binormal = -1;
        int weightCount = 0; // floats of the blend weights
        // False for a layout this cannot place.
        bool Find(const D3DVERTEXELEMENT9* declaration, UINT vertexSize);
        // The same vertex with a four-float position: everything after the position moves on.
        Layout Placed() const;
    };
    // Places one vertex (laid out by `in`) into `out` (laid out by `placed`, in.Placed()); the rest
    // of the vertex is copied.
    static void PlaceVertex(const Layout& in, const Layout& placed, const unsigned char* vertex,
        unsigned char* out, int bones, const Matrix4* palette);

    SkinnedVertices();
    // A pooled buffer of `bytes` that nothing else holds.
    std::shared_ptr<IDirect3DVertexBuffer9> Take(IDirect3DDevice9* device, UINT bytes);
    // The declaration of the mesh's layout with a four-float position, made once.
    IDirect3DVertexDeclaration9* PlacedDeclaration(
        IDirect3DDevice9* device, const D3DVERTEXELEMENT9* declaration, const Layout& layout);
    void Forget();

    std::vector<std::shared_ptr<IDirect3DVertexBuffer9>> m_pool;
    std::vector<std::pair<std::vector<D3DVERTEXELEMENT9>, IDirect3DVertexDeclaration9*>> m_declarations;
    IDirect3DDevice9* m_device = nullptr;
};
