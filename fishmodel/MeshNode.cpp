#include "fishmodel/MeshNode.h"

#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectManager.h"
#include "engine/render/EffectMaterial.h"
#include "engine/render/GlowBatch.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialVisitor.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/MultiTexturePass.h"
#include "engine/render/PeelBatch.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/ShadowLayerPass.h"
#include "engine/render/SkinBinding.h"
#include "engine/render/SkinnedVertices.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// The lightmap renderer that draws the model's glow, on its own or under layers.
LightmapRenderer* GlowingRenderer(Material& material)
{
    if (auto* layers = dynamic_cast<MultiTexturePass*>(&material))
        return dynamic_cast<LightmapRenderer*>(&layers->Inner());
    return dynamic_cast<LightmapRenderer*>(&material);
}

} // namespace

MeshNode::MeshNode() : m_sceneParameters("GlobalParameter.fx") { }

MeshNode::~MeshNode() = default;

HRESULT MeshNode::DeviceDestroyed()
{
    DeviceLost();
    HRESULT result = S_OK;
    if (m_material)
        result = m_material->DeviceDestroyed();
    m_mesh.Reset();
    m_material.Reset();
    return result;
}

HRESULT MeshNode::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    return m_material ? m_material->DeviceReset(device, backBuffer) : S_OK;
}

HRESULT MeshNode::DeviceLost()
{
    return m_material ? m_material->DeviceLost() : S_OK;
}

const BoundingBox* MeshNode::GetBoundingBox()
{
    return m_mesh ? m_mesh->GetBoundingBox() : nullptr;
}

void MeshNode::SetMesh(const StrongHandle<MeshWrapper>& mesh)
{
    m_mesh = mesh;
    m_hull = SkinHull();
    if (m_material && m_mesh)
        m_mesh->PrepareForMaterial(*m_material);
    if (!m_bounds)
        m_bounds = StrongHandle<BoundingBox>(new BoundingBox);
    if (const BoundingBox* box = m_mesh ? m_mesh->GetBoundingBox() : nullptr)
        *m_bounds = *box;
}

void MeshNode::SetMaterial(const StrongHandle<Material>& material)
{
    m_material = material;
    if (m_material && m_mesh)
        m_mesh->PrepareForMaterial(*m_material);
}

void MeshNode::SetMaterialRecords(const D3DXMATERIAL* materials, DWORD count)
{
    m_records.clear();
    for (DWORD i = 0; materials && i < count; ++i) {
        MaterialRecord record;
        record.material = materials[i].MatD3D;
        record.textureName = materials[i].pTextureFilename ? materials[i].pTextureFilename : "";
        m_records.push_back(record);
    }
}

void MeshNode::ScaleBounds(const Vector3& scale)
{
    const BoundingBox* box = GetBoundingBox();
    if (!box)
        return;
    if (!m_bounds)
        m_bounds = StrongHandle<BoundingBox>(new BoundingBox);
    const Vector3 centre = box->Centre();
    const Vector3 half = box->HalfExtents();
    const Vector3 scaled(half.x * scale.x, half.y * scale.y, half.z * scale.z);
    m_bounds->min = centre - scaled;
    m_bounds->max = centre + scaled;
}

bool MeshNode::BindToFrame(const Matrix4& combined)
{
    if (!m_mesh)
        return false;
    m_mesh->BakeMatrix(combined);
    Matrix4 inverse;
    combined.GetInverse(inverse);
    ID3DXSkinInfo* skin = m_skin ? m_skin->Skin() : nullptr;
    for (DWORD bone = 0; skin && bone < skin->GetNumBones(); ++bone) {
        // Row vectors: the inverse applies first, then the bone's own offset.
        if (const D3DXMATRIX* offset = skin->GetBoneOffsetMatrix(bone)) {
            const Matrix4 moved = inverse * Matrix4(*offset);
            skin->SetBoneOffsetMatrix(bone, &moved);
        }
    }
    return true;
}

MeshNode* MeshNode::Clone(int flags) const
{
    auto* copy = new MeshNode;
    copy->m_world = m_world;
    copy->m_records = m_records;
    copy->m_bounds = m_bounds;
    if (flags & kCloneMesh) {
        if (m_mesh)
            copy->m_mesh = StrongHandle<MeshWrapper>(m_mesh->Clone());
        if (m_skin)
            copy->m_skin = StrongHandle<SkinBinding>(m_skin->Duplicate());
    } else {
        copy->m_mesh = m_mesh;
        copy->m_skin = m_skin;
    }
    if ((flags & kCloneMaterial) && m_material)
        copy->m_material = StrongHandle<Material>(m_material->Clone());
    else if (!(flags & kCloneMaterial))
        copy->m_material = m_material;
    return copy;
}

const MaterialRecord* MeshNode::RecordOfSubset(size_t subset) const
{
    if (!m_mesh || subset >= m_mesh->Subsets().size())
        return nullptr;
    const uint32_t id = m_mesh->Subsets()[subset].attribId;
    return id < m_records.size() ? &m_records[id] : nullptr;
}

void MeshNode::BuildPalette(size_t subset, Matrix4 palette[20]) const
{
    const SkinBinding& skin = *m_skin;
    const D3DXBONECOMBINATION* combinations = skin.Combinations();
    ID3DXSkinInfo* info = skin.Skin();
    if (!combinations || subset >= skin.CombinationCount() || !info)
        return;
    const D3DXBONECOMBINATION& combination = combinations[subset];
    const std::vector<const Matrix4*>& bones = skin.BoneMatrices();
    for (DWORD j = 0; j < skin.PaletteSize() && j < SkinBinding::kMaxPalette; ++j) {
        const DWORD bone = combination.BoneId[j];
        if (bone == UINT_MAX || bone >= bones.size())
            continue;
        const D3DXMATRIX* offset = info->GetBoneOffsetMatrix(bone);
        const Matrix4& frame = bones[bone] ? *bones[bone] : Matrix4::Identity();
        palette[j] = offset ? Matrix4(*offset) * frame : frame;
    }
}

bool MeshNode::PlacedCorners(const BoundingBox& bounds, std::vector<Vector3>* out) const
{
    out->clear();
    ID3DXSkinInfo* info = m_skin->Skin();
    const std::vector<const Matrix4*>& bones = m_skin->BoneMatrices();
    if (!info || bones.empty())
        return false;
    for (size_t bone = 0; bone < bones.size(); ++bone) {
        const D3DXMATRIX* offset = info->GetBoneOffsetMatrix(static_cast<DWORD>(bone));
        const Matrix4& frame = bones[bone] ? *bones[bone] : Matrix4::Identity();
        const Matrix4 skinning = offset ? Matrix4(*offset) * frame : frame;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 p(corner & 4 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                corner & 1 ? bounds.max.z : bounds.min.z);
            out->push_back(TransformPointInPlace(p, skinning));
        }
    }
    return true;
}

std::optional<DrawExtent> MeshNode::Extent(IDirect3DDevice9* device) const
{
    if (!m_material || !m_mesh)
        return std::nullopt;
    DrawExtent extent;
    if (dynamic_cast<MultiTexturePass*>(m_material.Get()))
        extent.batches |= DrawExtent::kLayers;
    if (dynamic_cast<ShadowLayerPass*>(m_material.Get()))
        extent.batches |= DrawExtent::kPeel;
    if (GlowingRenderer(*m_material))
        extent.batches |= DrawExtent::kGlow;
    // The bounds record may be scaled smaller than the mesh, and moving parts carry vertices a
    // little out of the mesh's own box: the box of both, grown by a twentieth of its size on
    // every side, holds what the draw touches (its clear rectangles are those of the record's
    // box). A box that far outside the view is surely culled by the draw too.
    BoundingBox reach;
    if (m_bounds)
        reach.Union(*m_bounds);
    if (const BoundingBox* own = m_mesh->GetBoundingBox())
        reach.Union(*own);
    if (!device || reach.IsEmpty())
        return extent;
    const Vector3 margin = reach.HalfExtents() * 0.1f;
    reach.min = reach.min - margin;
    reach.max = reach.max + margin;
    std::vector<Vector3> corners;
    if (m_skin && PlacedCorners(reach, &corners)) {
        BoundingBox placed;
        for (const Vector3& corner : corners)
            placed.Extend(corner);
        if (BoxOutsideView(device, placed, Matrix4::Identity()))
            return std::nullopt;
        extent.rect = ProjectBoxToScreen(device, placed, Matrix4::Identity());
    } else {
        if (BoxOutsideView(device, reach, m_world))
            return std::nullopt;
        extent.rect = ProjectBoxToScreen(device, reach, m_world);
    }
    return extent;
}

HRESULT MeshNode::Draw(IDirect3DDevice9* device)
{
    if (EffectManager::Instance().vertexShaderLevel == 0) {
        // Nothing glows without effects.
        if (GlowBatch::Instance().Ahead().Gathering())
            return S_OK;
        // Nothing is peeled without effects: asked to gather ahead, a model draws at its turn.
        PeelBatch& peel = PeelBatch::Instance();
        if (peel.GatheringAhead()) {
            peel.DeclineAhead();
            return S_OK;
        }
        return DrawFixedFunction(device);
    }
    return DrawWithEffect(device);
}

bool MeshNode::PosedAhead() const
{
    if (!m_material || !m_mesh || !m_skin)
        return false;
    const LightmapRenderer* glowing = GlowingRenderer(*m_material);
    const std::vector<Vector3>* hull = nullptr;
    const auto paletteOf = [this](size_t subset, Matrix4* palette) {
        if (subset < m_mesh->Subsets().size())
            BuildPalette(subset, palette);
    };
    return glowing && GlowBatch::Instance().Ahead().MadeFor(*glowing, *m_mesh, paletteOf, &hull);
}

HRESULT MeshNode::DrawWithEffect(IDirect3DDevice9* device)
{
    const bool keepsPose = std::exchange(m_keepsPose, false);
    if (!m_material || !m_mesh)
        return S_OK;
    // Every skinned vertex is a weighted mean of its places under its bones, so it lies inside
    // the hull of the bounds placed by every bone.
    std::vector<Vector3> corners;
    BoundingBox placed;
    const bool skinned = m_bounds && m_skin && PlacedCorners(*m_bounds, &corners);
    for (const Vector3& corner : corners)
        placed.Extend(corner);
    const BoundingBox* box = skinned ? &placed : m_bounds.Get();
    const Matrix4& world = skinned ? Matrix4::Identity() : m_world;
    ShadowLayerPass* const peeled = dynamic_cast<ShadowLayerPass*>(m_material.Get());
    // Every pixel of a skinned model lies inside the hull of its placed corners, whose rectangle
    // is often much smaller than the one of their box (a fish turned across the view). A material
    // that lays its glow or its layers over its box's rectangle covers all of that one.
    const bool byHull = skinned && (peeled || !m_material->NeedsObjectBounds());
    // Its pixels, though, lie inside the hull: the sharp glow a lightmap renderer adds, and what
    // is drawn over gathered glow, are told by it.
    LightmapRenderer* const glowing = GlowingRenderer(*m_material);
    GlowBatch& glow = GlowBatch::Instance();
    // Each subset's palette, built once for the hull and for placing the vertices.
    std::vector<std::array<Matrix4, SkinBinding::kMaxPalette>> palettes;
    std::vector<bool> built;
    const auto paletteOf = [&](size_t subset, Matrix4* palette) {
        if (subset >= m_mesh->Subsets().size())
            return;
        if (built.empty()) {
            palettes.resize(m_mesh->Subsets().size());
            built.resize(m_mesh->Subsets().size());
        }
        if (!built[subset]) {
            BuildPalette(subset, palettes[subset].data());
            built[subset] = true;
        }
        std::copy(palettes[subset].begin(), palettes[subset].end(), palette);
    };
    // Where the vertices themselves can be: the bounds placed by every bone are far larger than
    // the fish (each bone carries all of them).
    std::vector<Vector3> hull;
    // A glowing fish drawn ahead this frame, its parts and bones as they were then, has the hull
    // and the placed vertices of then. One posed again is placed again: its glow is taken from
    // the page where the vertices come out the same.
    const std::vector<Vector3>* hullAhead = nullptr;
    const KeptLightmapDraw* drawnAhead = keepsPose && glowing && skinned
        ? glow.Ahead().MadeFor(*glowing, *m_mesh, paletteOf, &hullAhead)
        : nullptr;
    if (drawnAhead)
        hull = *hullAhead;
    const bool tight = drawnAhead
        || ((byHull || (skinned && (glowing || !glow.Empty())))
            && m_hull.Corners(
                m_mesh->Mesh(), m_mesh->Subsets(), m_skin->MaxFaceInfluences(), paletteOf, &hull));
    // Culled by its box, a glowing fish's halo still reaches the view from just outside it.
    const std::vector<Vector3>& reach = tight && byHull ? hull : corners;
    // A model wholly outside the view reaches no pixel: it neither draws nor waits for others.
    if (skinned ? PointsOutsideView(device, reach.data(), reach.size())
                : box && BoxOutsideView(device, *box, world))
        return S_OK;
    // Ahead of the world, a glowing skinned model keeps its lightmap draw and draws nothing.
    if (glow.Ahead().Gathering()) {
        // Only where the skin says where its pixels lie.
        if (glowing && skinned && tight) {
            // The rectangles the draw at its turn gives its glow.
            m_material->SetObjectBounds(*box, world);
            const ScreenRect pixels = ProjectPointsToScreen(device, hull.data(), hull.size());
            glowing->SetPixelScreenRect(pixels);
            KeepGlowAhead(device, *glowing, pixels, paletteOf, hull);
        }
        return S_OK;
    }
    // While the world draws its fish, a layered fish joins the peeled fish gathered; they have
    // drawn nothing yet, so another model waits for them only where it would cover one of them
    // (or lie under it) out of order.
    LayerBatch& layers = LayerBatch::Instance();
    PeelBatch& peel = PeelBatch::Instance();
    const bool gather = peeled && layers.Deferred() && m_bounds && PeelBatch::Ready();
    // Gathered ahead of the world's drawing, a fish touches nothing of the frame: one that cannot
    // join the fish peeled ahead draws at its turn instead.
    const bool ahead = peel.GatheringAhead();
    // Where it can, it is peeled at its turn in the multi-texture layers bound beside the frame.
    const bool besideFrame = gather && !ahead && peel.PeelsBesideFrame(device);
    if (ahead && !gather) {
        peel.DeclineAhead();
        return S_OK;
    }
    // Layers still gathered are blended before anything but another layered fish draws: only a
    // multi-texture pass draws into them. Layers bound beside the frame hold nothing waiting, and
    // stay bound for anything drawn on the frame alone, and for a fish peeled beside the frame
    // in them (a peeled fish gathered draws elsewhere).
    if (layers.Bound() && !dynamic_cast<MultiTexturePass*>(m_material.Get())
        && !(layers.BesideFrame() && (!peeled || besideFrame)))
        layers.Flush(device);
    if (!peel.Empty() && !gather && (peeled || !m_bounds))
        peel.Flush(device);
    ScreenRect drawn {-1.0f, -1.0f, 1.0f, 1.0f};
    if (m_bounds && (m_material->NeedsObjectBounds() || !glow.Empty() || !peel.Empty())) {
        // A model waits for gathered work only where its rectangle meets it.
        const ScreenRect covered = byHull ? ProjectPointsToScreen(device, reach.data(), reach.size())
                                          : ProjectBoxToScreen(device, *box, world);
        const ScreenRect pixels
            = tight && !byHull ? ProjectPointsToScreen(device, hull.data(), hull.size()) : covered;
        drawn = pixels;
        // Glow still gathered under this model must be added before the model covers it (a fish
        // peeled ahead waits for it at its turn).
        if (!glow.Empty() && !ahead)
            glow.FlushIfCovered(device, pixels);
        if (!gather && !peel.Empty()) {
            const D3DSURFACE_DESC& back = DeviceEventHub::Instance().BackBufferDesc();
            peel.FlushIfCovered(device, NdcToClearRect(covered, back.Width, back.Height));
        }
        if (m_material->NeedsObjectBounds())
            m_material->SetObjectBounds(*box, world);
        if (glowing && tight)
            glowing->SetPixelScreenRect(pixels);
        // The layered pass clears, peels and blends only inside its rectangle, which may then be
        // as tight as the skin allows.
        if (peeled && skinned)
            peeled->SetScreenRect(covered);
    }
    // A skinned fish keeps its placed vertices until it finds a place; another keeps a copy of the
    // mesh's, which must be put back before anything is drawn: it asks first.
    if (ahead && !m_skin && !peel.HasAheadPlace(peeled->ClearRect())) {
        peel.DeclineAhead();
        return S_OK;
    }
    // A skinned model's vertices are placed in the world once, for all of its draws (its layers,
    // its glow); the effects place vertices by g_WorldMatrix alone. One that cannot be placed is
    // drawn as its mesh lies, by its world matrix.
    SkinnedVertices::Buffer placedVertices;
    if (drawnAhead)
        placedVertices = drawnAhead->placed;
    else if (m_skin)
        placedVertices = PlaceVertices(device, paletteOf);
    const Matrix4& placing = placedVertices ? Matrix4::Identity() : m_world;
    if (besideFrame) {
        if (ID3DXEffect* scene = m_sceneParameters.Effect())
            scene->SetMatrix("g_WorldMatrix", &placing);
        device->SetTransform(D3DTS_WORLD, &placing);
        if (peeled->DrawBesideFrame(device, *m_mesh, EnabledSubsets(), placedVertices.get()))
            return S_OK;
    }
    if (gather) {
        Gather(*peeled, placing, placedVertices, drawn);
        return S_OK;
    }
    // Set after the flushes above: the fish they draw set these shared parameters for their own.
    if (ID3DXEffect* scene = m_sceneParameters.Effect())
        scene->SetMatrix("g_WorldMatrix", &placing);
    device->SetTransform(D3DTS_WORLD, &m_world);
    UINT passes = 0;
    m_material->Begin(&passes, 0);
    std::vector<SubsetRecord>& subsets = m_mesh->Subsets();
    const auto drawSubset = [&](size_t subset, UINT pass) {
        // A pass that could not begin has set nothing up: drawing would go out with whatever the
        // device holds.
        const HRESULT begun = m_material->BeginPass(pass);
        if (FAILED(begun))
            return;
        // S_FALSE: the glow batch draws this pass later, with the other fish's.
        if (begun == S_FALSE)
            glow.AddSubset(m_material, m_mesh, subset, placing, placedVertices);
        else
            m_mesh->DrawSubset(subset, device, placedVertices.get());
        m_material->EndPass();
    };
    if (m_material->NeedsObjectBounds()) {
        // A material that draws into off-screen layers gives each pass its own targets (a depth
        // peel reads the previous pass's depth of the whole model): every subset goes through a
        // pass before the next pass begins.
        for (UINT pass = 0; pass < passes; ++pass) {
            for (size_t i = 0; i < subsets.size(); ++i) {
                const size_t subset = subsets[i].index;
                if (subset < subsets.size() && subsets[subset].enabled)
                    drawSubset(subset, pass);
            }
        }
    } else {
        for (size_t i = 0; i < subsets.size(); ++i) {
            const size_t subset = subsets[i].index;
            if (subset >= subsets.size() || !subsets[subset].enabled)
                continue;
            for (UINT pass = 0; pass < passes; ++pass)
                drawSubset(subset, pass);
        }
    }
    return m_material->End();
}

SkinnedVertices::Buffer MeshNode::PlaceVertices(
    IDirect3DDevice9* device, const SkinnedVertices::PaletteOf& palette)
{
    return SkinnedVertices::Instance().Place(
        device, *m_mesh, static_cast<int>(m_skin->MaxFaceInfluences()), palette);
}

void MeshNode::KeepGlowAhead(IDirect3DDevice9* device, LightmapRenderer& glowing, const ScreenRect& pixels,
    const SkinnedVertices::PaletteOf& palette, const std::vector<Vector3>& hull)
{
    const SkinnedVertices::Buffer vertices = PlaceVertices(device, palette);
    // Under layers its lightmaps are drawn with the first layer's culling; alone, with the
    // device's (the draw at its turn says whether it was the same).
    DWORD cull = D3DCULL_CCW;
    if (glowing.Standalone())
        device->GetRenderState(D3DRS_CULLMODE, &cull);
    GlowBatch::Instance().Ahead().Keep(
        glowing, m_material, m_mesh, EnabledSubsets(), vertices, cull, pixels, palette, hull);
}

void MeshNode::Gather(ShadowLayerPass& pass, const Matrix4& placing, const SkinnedVertices::Buffer& placed,
    const ScreenRect& pixels)
{
    PeelBatch& peel = PeelBatch::Instance();
    PeelBatch::Entry& entry = peel.Add(m_material, pass, m_mesh, placed);
    entry.world = placing;
    entry.pixels = pixels;
    entry.subsets = EnabledSubsets();
}

std::vector<size_t> MeshNode::EnabledSubsets() const
{
    std::vector<size_t> enabled;
    const std::vector<SubsetRecord>& subsets = m_mesh->Subsets();
    for (size_t i = 0; i < subsets.size(); ++i) {
        const size_t subset = subsets[i].index;
        if (subset < subsets.size() && subsets[subset].enabled)
            enabled.push_back(subset);
    }
    return enabled;
}

namespace {

// Finds the effect material among the kinds; the fixed-function road can draw no other.
class EffectMaterialFinder : public MaterialVisitor {
public:
    void VisitEffectMaterial(EffectMaterial& material) override { found = &material; }
    void VisitMultiTexturePass(MultiTexturePass&) override { }
    void VisitLightmapRenderer(LightmapRenderer&) override { }
    void VisitFishLightmapPass(FishLightmapPass&) override { }

    EffectMaterial* found = nullptr;
};

} // namespace

HRESULT MeshNode::DrawFixedFunction(IDirect3DDevice9* device)
{
    EffectMaterialFinder finder;
    if (m_material)
        m_material->Accept(finder);
    if (!finder.found)
        return E_FAIL;
    if (!m_mesh)
        return S_OK;
    finder.found->BindDiffuseTexture(device);
    device->SetSoftwareVertexProcessing(TRUE);
    if (m_skin) {
        const DWORD influences = m_skin->MaxFaceInfluences();
        device->SetRenderState(D3DRS_VERTEXBLEND, influences <= 1 ? D3DVBF_0WEIGHTS : influences - 1);
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
    } else {
        device->SetTransform(D3DTS_WORLD, &m_world);
    }
    std::vector<SubsetRecord>& subsets = m_mesh->Subsets();
    for (size_t i = 0; i < subsets.size(); ++i) {
        const size_t subset = subsets[i].index;
        if (subset >= subsets.size() || !subsets[subset].enabled)
            continue;
        if (m_skin) {
            Matrix4 palette[SkinBinding::kMaxPalette];
            BuildPalette(subset, palette);
            for (DWORD j = 0; j < m_skin->PaletteSize(); ++j)
                device->SetTransform(D3DTS_WORLDMATRIX(j), &palette[j]);
        }
        m_mesh->DrawSubset(subset, device);
    }
    if (m_skin) {
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    }
    return S_OK;
}
