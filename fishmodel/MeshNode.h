#pragma once
// One drawable mesh of a fish model: the mesh with its subsets, the material records of its X
// materials, an optional skin binding for indexed vertex blending, the material that draws it
// and an object-space bounds record. It hangs in a MeshFrame as a Renderable and passes the
// device's loss and reset on to its material.
//
// Drawing takes one of two roads: with vertex shaders the material's effect draws every subset,
// a skinned model's vertices placed in the world on the CPU first, each subset's under its bone
// palette (SkinnedVertices); without them (vertex shader level 0) the fixed-function pipeline
// blends the vertices with its world matrices, which only an effect material's diffuse texture
// can serve.

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/DeviceListener.h"
#include "engine/render/DrawExtent.h"
#include "engine/render/EffectRef.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MeshParts.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/Renderable.h"
#include "engine/render/SkinBinding.h"
#include "engine/render/SkinHull.h"
#include "engine/render/SkinnedVertices.h"

#include <d3dx9.h>

#include <optional>
#include <vector>

class LightmapRenderer;
class ShadowLayerPass;

class MeshNode : public DeviceListener, public DeviceResetListener, public Renderable, public MeshParts {
public:
    // Identity world matrix, nothing else; holds the scene's parameter effect.
    MeshNode();
    ~MeshNode() override;
    MeshNode(const MeshNode&) = delete;
    MeshNode& operator=(const MeshNode&) = delete;

    HRESULT DeviceCreated(IDirect3DDevice9* device) override { return S_OK; }
    // Loss, then the material's destruction; the node lets go of its mesh and material. The
    // material's result.
    HRESULT DeviceDestroyed() override;
    // The material's reset and loss (S_OK without material).
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    // Draws every enabled subset in draw order, all passes of a subset before the next subset; a
    // material that needs object bounds (it draws into off-screen layers) takes every subset
    // through a pass before the next pass. A subset is skipped in a pass that fails to begin. 0
    // without material, E_FAIL on the fixed-function road with a material it cannot draw.
    HRESULT Draw(IDirect3DDevice9* device) override;
    // Where a draw now (its frames posed, its parts moved) may reach the frame; none when it would
    // draw nothing there.
    std::optional<DrawExtent> Extent(IDirect3DDevice9* device) const;
    // Whether the model's lightmaps were drawn ahead of the world this frame from its pose then,
    // and its turn has not come: that turn draws from the vertices placed then and reads nothing of
    // the mesh's own, so a pose left as it was need not be put on the mesh again (KeepsPose).
    bool PosedAhead() const;
    // The next draw takes what was placed ahead as it is: the caller has not posed the mesh again.
    // Without it a draw places its vertices from the mesh as it finds it.
    void KeepsPose() { m_keepsPose = true; }
    // The mesh's own box (computed once by the mesh), null without mesh.
    const BoundingBox* GetBoundingBox() override;

    // Takes the mesh, lets the material prepare it, copies its box into the bounds record.
    void SetMesh(const StrongHandle<MeshWrapper>& mesh);
    // Takes the material and lets it prepare the mesh.
    void SetMaterial(const StrongHandle<Material>& material);
    void SetSkin(const StrongHandle<SkinBinding>& skin) { m_skin = skin; }
    // One record per D3DX material, in attribute order (a missing texture name becomes "").
    void SetMaterialRecords(const D3DXMATERIAL* materials, DWORD count);
    // The bounds record becomes the mesh box's centre +- half its extent x scale, per axis.
    void ScaleBounds(const Vector3& scale);
    // Bakes the holding frame's combined matrix into the vertices and, for a skinned mesh, turns
    // every bone offset by its inverse, so the mesh draws the same from the model's root. False
    // without a mesh.
    bool BindToFrame(const Matrix4& combined);
    // A new node (the caller owns it) with this one's world matrix, records and shared bounds;
    // flag 1 copies mesh and skin binding (sharing them otherwise), flag 2 copies the material.
    MeshNode* Clone(int flags) const;

    // The record of a subset's attribute id, or null when the id names no record.
    const MaterialRecord* RecordOfSubset(size_t subset) const override;

    Matrix4& WorldMatrix() { return m_world; }
    const std::vector<MaterialRecord>& MaterialRecords() const { return m_records; }
    const StrongHandle<BoundingBox>& Bounds() const { return m_bounds; }
    const StrongHandle<MeshWrapper>& Mesh() const override { return m_mesh; }
    const StrongHandle<SkinBinding>& Skin() const override { return m_skin; }
    const StrongHandle<Material>& GetMaterial() const { return m_material; }

    static constexpr int kCloneMesh = 1;
    static constexpr int kCloneMaterial = 2;

private:
    HRESULT DrawWithEffect(IDirect3DDevice9* device);
    HRESULT DrawFixedFunction(IDirect3DDevice9* device);
    // Leaves what the layered pass would draw to the frame's shared peel: its subsets, placed by
    // `placing`, its placed vertices when it has them, and the rectangle that holds its pixels.
    void Gather(ShadowLayerPass& pass, const Matrix4& placing, const SkinnedVertices::Buffer& placed,
        const ScreenRect& pixels);
    // The skinned model's vertices placed by `palette` for its draws (null where they cannot be).
    SkinnedVertices::Buffer PlaceVertices(
        IDirect3DDevice9* device, const SkinnedVertices::PaletteOf& palette);
    // Ahead of the world's drawing: keeps the glowing renderer's lightmap draw of the skinned
    // model, placed by `palette` (its rectangles set already), whose pixels lie inside `pixels`
    // and its vertices inside `hull`.
    void KeepGlowAhead(IDirect3DDevice9* device, LightmapRenderer& glowing, const ScreenRect& pixels,
        const SkinnedVertices::PaletteOf& palette, const std::vector<Vector3>& hull);
    // The subsets drawn, in the order they are drawn.
    std::vector<size_t> EnabledSubsets() const;
    // The corners of bounds in a skinned mesh's space placed by each of its bones, in the world. Every
    // skinned vertex is a weighted mean of its places under its bones, so it lies inside their
    // hull. False when the skin has no bones to place them.
    bool PlacedCorners(const BoundingBox& bounds, std::vector<Vector3>* out) const;
    // The palette of subset's bone combination: offset x the bone's frame matrix per used entry.
    void BuildPalette(size_t subset, Matrix4 palette[20]) const;

    Matrix4 m_world;
    std::vector<MaterialRecord> m_records;
    StrongHandle<BoundingBox> m_bounds;
    StrongHandle<MeshWrapper> m_mesh;
    StrongHandle<SkinBinding> m_skin;
    StrongHandle<Material> m_material;
    EffectRef m_sceneParameters;
    SkinHull m_hull;
    bool m_keepsPose = false;
};
