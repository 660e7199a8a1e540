#include "engine/render/PeelBatch.h"

#include "engine/render/DeviceEventHub.h"
#include "engine/render/GlowBatch.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/ShadowDepthTargets.h"
#include "engine/render/ShadowLayerPass.h"
#include "engine/render/ShadowLayerTargets.h"

#include <algorithm>

PeelBatch& PeelBatch::Instance()
{
    static PeelBatch batch;
    return batch;
}

PeelBatch::PeelBatch() : m_sceneParameters("GlobalParameter.fx"), m_layered("ShadowMap.fx")
{
    DeviceEventHub::Instance().Register(this);
}

PeelBatch::~PeelBatch()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT PeelBatch::DeviceLost()
{
    Forget();
    EndAhead();
    return S_OK;
}

bool PeelBatch::Ready()
{
    return ShadowLayerTargets::Instance().Complete() && ShadowDepthTargets::Instance().Complete();
}

bool PeelBatch::PeelsBesideFrame(IDirect3DDevice9* device) const
{
    return Ready() && ShadowLayerPass::CanDrawBesideFrame(device, m_layered.Effect());
}

bool PeelBatch::AheadReady()
{
    return Ready() && ShadowLayerTargets::Ahead().Complete();
}

void PeelBatch::FlushIfCovered(IDirect3DDevice9* device, const D3DRECT& clearRect)
{
    for (const Entry& entry : m_entries) {
        if (ClearRectsMeet(entry.clearRect, clearRect)) {
            Flush(device);
            return;
        }
    }
}

PeelBatch::Entry& PeelBatch::Add(const StrongHandle<Material>& material, ShadowLayerPass& pass,
    const StrongHandle<MeshWrapper>& mesh, const SkinnedVertices::Buffer& placed)
{
    std::vector<Entry>& entries = m_gatheringAhead ? m_ahead : m_entries;
    Entry& entry = entries.emplace_back();
    entry.material = material;
    entry.pass = &pass;
    entry.mesh = mesh;
    entry.clearRect = pass.ClearRect();
    entry.quad = pass.Quad();
    // A fish gathered ahead without a place there yet waits for the next round ahead, or for its
    // turn.
    if (!Place(entries, entries.size() - 1, entry, m_gatheringAhead))
        entry.round = kPending;
    if (!m_gatheringAhead)
        m_rounds = std::max(m_rounds, entry.round + 1);
    entry.placed = placed;
    ID3DXMesh* vertices = mesh ? mesh->Mesh() : nullptr;
    if (vertices && !placed)
        entry.vertices = (m_gatheringAhead ? m_aheadVertices : m_vertices).Take(vertices);
    return entry;
}

bool PeelBatch::HasAheadPlace(const D3DRECT& clearRect) const
{
    Entry entry;
    entry.clearRect = clearRect;
    return Place(m_ahead, m_ahead.size(), entry, true);
}

PeelBatch::Size PeelBatch::LayerSize()
{
    const RenderTarget* layer = ShadowLayerTargets::Instance().Layer(0);
    return layer ? Size {static_cast<LONG>(layer->Width()), static_cast<LONG>(layer->Height())} : Size {};
}

bool PeelBatch::Free(const std::vector<Entry>& entries, size_t others, const D3DRECT& rect, size_t round,
    bool moved, bool ahead)
{
    // A fish's own place is taken as it is (cut by the target as the fish is); a place it moves
    // to must lie inside the layers.
    if (moved) {
        const Size layers = LayerSize();
        if (rect.x1 < 0 || rect.y1 < 0 || rect.x2 > layers.width || rect.y2 > layers.height)
            return false;
    }
    for (size_t i = 0; i < others; ++i) {
        if (Holds(entries[i], round, ahead) && ClearRectsMeet(entries[i].place, rect))
            return false;
    }
    return true;
}

bool PeelBatch::Holds(const Entry& entry, size_t round, bool ahead)
{
    return ahead ? !entry.blended && entry.round != kPending : entry.round == round;
}

bool PeelBatch::Place(const std::vector<Entry>& entries, size_t others, Entry& entry, bool ahead) const
{
    // Beside how many fish of a round a new one looks for a free place: the search grows with
    // the square of them.
    constexpr size_t kSearched = 32;
    const D3DRECT& own = entry.clearRect;
    // Not in a round before one holding a fish under it: that fish is blended first. Fish peeled
    // ahead are blended one by one at their turns, and take a place no fish still to be blended
    // holds.
    size_t round = ahead ? m_aheadRound : 0;
    for (size_t i = 0; i < others && !ahead; ++i) {
        if (ClearRectsMeet(entries[i].clearRect, own))
            round = std::max(round, entries[i].round);
    }
    const Size layers = LayerSize();
    const LONG width = own.x2 - own.x1, height = own.y2 - own.y1;
    // A fish moves by way of the scene's view x projection, which must be there to be read.
    ID3DXEffect* scene = m_sceneParameters.Effect();
    D3DXMATRIX viewProjection;
    const bool movable = width > 0 && height > 0 && own.x1 > 0 && own.y1 > 0 && own.x2 < layers.width
        && own.y2 < layers.height && scene && SUCCEEDED(scene->GetMatrix("g_mViewProj", &viewProjection));
    const auto at = [&](LONG x, LONG y) { return D3DRECT {x, y, x + width, y + height}; };
    for (;; ++round) {
        if (ahead && round > m_aheadRound)
            return false;
        if (Free(entries, others, own, round, false, ahead)) {
            entry.place = own;
            break;
        }
        if (movable) {
            std::vector<D3DRECT> candidates = {at(0, 0)};
            for (size_t i = 0; i < others && candidates.size() <= 2 * kSearched; ++i) {
                const D3DRECT& p = entries[i].place;
                if (Holds(entries[i], round, ahead)) {
                    candidates.push_back(at(p.x2, p.y1));
                    candidates.push_back(at(p.x1, p.y2));
                }
            }
            const auto free = std::find_if(candidates.begin(), candidates.end(),
                [&](const D3DRECT& r) { return Free(entries, others, r, round, true, ahead); });
            if (free != candidates.end()) {
                entry.place = *free;
                break;
            }
        }
    }
    entry.round = round;
    entry.dx = entry.place.x1 - own.x1;
    entry.dy = entry.place.y1 - own.y1;
    if (entry.dx != 0 || entry.dy != 0) {
        const float du = static_cast<float>(entry.dx) / static_cast<float>(layers.width);
        const float dv = static_cast<float>(entry.dy) / static_cast<float>(layers.height);
        for (TargetQuad::Vertex& corner : entry.quad.corners) {
            corner.u += du;
            corner.v += dv;
        }
    }
    return true;
}

void PeelBatch::Forget()
{
    m_entries.clear();
    m_rounds = 0;
    m_vertices.Forget();
}

void PeelBatch::Flush(IDirect3DDevice9* device)
{
    if (m_entries.empty() || !device)
        return;
    // Multi-texture fish drawn since into the same layers go to the frame first.
    LayerBatch::Instance().Flush(device);
    ID3DXEffect* effect = m_entries.front().pass->Effect();
    if (!effect || !Ready()) {
        Forget();
        return;
    }
    // A fish about to join may have moved its mesh's parts already: each mesh is found as it is
    // and left so.
    const std::vector<std::pair<ID3DXMesh*, size_t>> found = m_vertices.TakeAll();
    ComPtr<IDirect3DSurface9> frame, frameDepth;
    BeginPeeling(device, &frame, &frameDepth);
    for (size_t round = 0; round < m_rounds; ++round) {
        PeelRound(device, effect, m_entries, round, ShadowLayerTargets::Instance(), m_vertices);
        m_screenRects.clear();
        m_quads.clear();
        for (const Entry& entry : m_entries) {
            if (entry.round == round) {
                m_screenRects.push_back(entry.clearRect);
                m_quads.push_back(entry.quad);
            }
        }
        if (frame)
            device->SetRenderTarget(0, frame.Get());
        // Left bound, the depth image would take every later draw's second output.
        device->SetRenderTarget(1, nullptr);
        device->SetDepthStencilSurface(frameDepth.Get());
        // The frame's depth is as the scene left it: what lies in front of the fish keeps it out.
        ShadowLayerPass::BlendLayers(
            device, effect, m_quads.data(), m_quads.size(), ShadowLayerTargets::Instance(), true);
        // Then each fish leaves its depth there, so that what draws after it behind it stays hidden.
        for (const Entry& entry : m_entries) {
            if (entry.round == round)
                DrawLayer(device, kDepthOnly, entry, m_vertices);
        }
    }
    for (const auto& [mesh, index] : found)
        m_vertices.Hold(mesh, index);
    Forget();
}

void PeelBatch::BeginPeeling(
    IDirect3DDevice9* device, ComPtr<IDirect3DSurface9>* frame, ComPtr<IDirect3DSurface9>* frameDepth)
{
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        frame->Attach(target);
    IDirect3DSurface9* depth = nullptr;
    if (SUCCEEDED(device->GetDepthStencilSurface(&depth)))
        frameDepth->Attach(depth);
    ID3DXEffect* scene = m_sceneParameters.Effect();
    m_canMove = scene && SUCCEEDED(scene->GetMatrix("g_mViewProj", &m_viewProjection));
}

void PeelBatch::PeelRound(IDirect3DDevice9* device, ID3DXEffect* effect, const std::vector<Entry>& entries,
    size_t round, ShadowLayerTargets& targets, VertexSnapshots& vertices)
{
    m_rects.clear();
    for (const Entry& entry : entries) {
        if (entry.round == round)
            m_rects.push_back(entry.place);
    }
    const DWORD count = static_cast<DWORD>(m_rects.size());
    device->SetDepthStencilSurface(ShadowDepthTargets::Instance().DepthStencil());
    // All four layers in one pass where the device can: each layer's pass would read the layer
    // before, and a software rasterizer finishes all the work it has queued at each such read.
    if (ShadowLayerPass::BindAllLayers(device, effect, m_rects.data(), count, targets)) {
        for (const Entry& entry : entries) {
            if (entry.round == round)
                DrawLayer(device, kAllLayers, entry, vertices);
        }
        ShadowLayerPass::UnbindAllLayers(device);
        return;
    }
    for (UINT layer = 0; layer < ShadowLayerPass::kLayers; ++layer) {
        ShadowLayerPass::BindLayer(device, effect, layer, m_rects.data(), count, targets, layer == 0);
        if (layer > 0)
            ShadowLayerPass::ClearMasked(device, effect, layer, m_rects.data(), count, targets);
        for (const Entry& entry : entries) {
            if (entry.round == round)
                DrawLayer(device, layer, entry, vertices);
        }
    }
}

void PeelBatch::PeelAhead(IDirect3DDevice9* device)
{
    m_gatheringAhead = false;
    const auto first = std::find_if(
        m_ahead.begin(), m_ahead.end(), [&](const Entry& entry) { return entry.round == m_aheadRound; });
    if (first == m_ahead.end() || !device)
        return;
    ID3DXEffect* effect = first->pass->Effect();
    if (!effect || !AheadReady()) {
        EndAhead();
        return;
    }
    // The multi-texture layers may be bound as the targets: they go to the frame first, so that
    // the frame's own target is the one kept and put back.
    LayerBatch& layers = LayerBatch::Instance();
    const bool besideFrame = layers.BesideFrame();
    layers.Flush(device);
    const std::vector<std::pair<ID3DXMesh*, size_t>> found = m_aheadVertices.TakeAll();
    ComPtr<IDirect3DSurface9> frame, frameDepth;
    BeginPeeling(device, &frame, &frameDepth);
    PeelRound(device, effect, m_ahead, m_aheadRound, ShadowLayerTargets::Ahead(), m_aheadVertices);
    ++m_aheadRound;
    if (frame)
        device->SetRenderTarget(0, frame.Get());
    device->SetRenderTarget(1, nullptr);
    device->SetDepthStencilSurface(frameDepth.Get());
    // Back to the frame as the multi-texture fish left it (layers bound beside it hold nothing
    // waiting): the next of them draws without another target switch.
    if (besideFrame)
        layers.BindBesideFrame(device);
    // The copies stay for the fish still waiting for a place.
    for (const auto& [mesh, index] : found)
        m_aheadVertices.Hold(mesh, index);
}

bool PeelBatch::AheadPending(size_t index) const
{
    return index < m_ahead.size() && !m_ahead[index].blended && m_ahead[index].round == kPending;
}

void PeelBatch::RetryPending()
{
    for (size_t i = 0; i < m_ahead.size(); ++i) {
        Entry& entry = m_ahead[i];
        if (entry.blended || entry.round != kPending)
            continue;
        // Placed again from its own rectangle and quad: a failed search leaves the entry as it was.
        Place(m_ahead, m_ahead.size(), entry, true);
    }
}

void PeelBatch::GatherAtTurn(IDirect3DDevice9* device, size_t index)
{
    if (!AheadPending(index) || !device)
        return;
    Entry& pending = m_ahead[index];
    pending.blended = true;
    // As a model gathering at its turn: the multi-texture layers bound as the targets go first,
    // and the glow it covers.
    LayerBatch::Instance().Flush(device);
    GlowBatch& glow = GlowBatch::Instance();
    if (!glow.Empty())
        glow.FlushIfCovered(device, pending.pixels);
    Entry& entry = m_entries.emplace_back(pending);
    entry.blended = false;
    ID3DXMesh* mesh = entry.mesh ? entry.mesh->Mesh() : nullptr;
    if (mesh && !entry.placed) {
        // Other fish have moved the mesh's parts since its copy was taken: what the mesh holds is
        // read again before the copy is put back and taken into the batch.
        m_aheadVertices.TakeAll();
        m_aheadVertices.Hold(mesh, pending.vertices);
        entry.vertices = m_vertices.Take(mesh);
    }
    Place(m_entries, m_entries.size() - 1, entry, false);
    m_rounds = std::max(m_rounds, entry.round + 1);
}

void PeelBatch::TakeTurn(IDirect3DDevice9* device, size_t index)
{
    if (index >= m_ahead.size() || m_ahead[index].blended || !device)
        return;
    Entry& entry = m_ahead[index];
    entry.blended = true;
    ID3DXEffect* effect = entry.pass->Effect();
    if (entry.round >= m_aheadRound || !effect || !AheadReady())
        return;
    // What is gathered under the fish goes to the frame first, as before any model that draws
    // there: the multi-texture layers are bound as the targets, the peeled fish and the glow wait
    // only where the fish covers them. Layers bound beside the frame hold nothing waiting, and the
    // blend reads the layers peeled ahead, not those: they stay.
    LayerBatch& layers = LayerBatch::Instance();
    if (!layers.BesideFrame())
        layers.Flush(device);
    FlushIfCovered(device, entry.clearRect);
    GlowBatch& glow = GlowBatch::Instance();
    if (!glow.Empty())
        glow.FlushIfCovered(device, entry.pixels);
    ShadowLayerPass::BlendLayers(device, effect, &entry.quad, 1, ShadowLayerTargets::Ahead(), true);
    // It leaves its depth, drawn from its own vertices; the mesh is left as the fish drawing now
    // found it.
    ID3DXMesh* mesh = entry.mesh && !entry.placed ? entry.mesh->Mesh() : nullptr;
    const size_t found = mesh ? m_aheadVertices.Take(mesh) : kNone;
    DrawLayer(device, kDepthOnly, entry, m_aheadVertices);
    if (mesh && found != kNone)
        m_aheadVertices.Hold(mesh, found);
}

void PeelBatch::EndAhead()
{
    m_ahead.clear();
    m_aheadRound = 0;
    m_aheadVertices.Forget();
    m_gatheringAhead = false;
}

void PeelBatch::DrawLayer(IDirect3DDevice9* device, UINT layer, const Entry& entry, VertexSnapshots& vertices)
{
    ID3DXEffect* effect = entry.pass->Effect();
    UINT passes = 0;
    const bool allLayers = layer == kAllLayers;
    const bool depthOnly = layer == kDepthOnly;
    if (!effect
        || FAILED(
            depthOnly ? entry.pass->BeginDepthOnly(&passes) : entry.pass->BeginEffect(&passes, allLayers)))
        return;
    if (allLayers || depthOnly)
        layer = 0;
    ID3DXEffect* scene = m_sceneParameters.Effect();
    if (layer < passes) {
        if (scene)
            scene->SetMatrix("g_WorldMatrix", &entry.world);
        // A fish peeled away from its place is drawn moved there by whole pixels.
        const bool moved = !depthOnly && (entry.dx != 0 || entry.dy != 0) && m_canMove && scene;
        if (moved) {
            const Size layers = LayerSize();
            Matrix4 shift = Matrix4::Identity();
            shift._41 = 2.0f * static_cast<float>(entry.dx) / static_cast<float>(layers.width);
            shift._42 = -2.0f * static_cast<float>(entry.dy) / static_cast<float>(layers.height);
            const Matrix4 shifted = m_viewProjection * shift;
            scene->SetMatrix("g_mViewProj", &shifted);
        }
        device->SetTransform(D3DTS_WORLD, &entry.world);
        if (entry.mesh && entry.mesh->Mesh() && !entry.placed)
            vertices.Hold(entry.mesh->Mesh(), entry.vertices);
        for (size_t subset : entry.subsets) {
            if (FAILED(effect->BeginPass(layer)))
                continue;
            entry.mesh->DrawSubset(subset, device, entry.placed.get());
            effect->EndPass();
        }
        if (moved)
            scene->SetMatrix("g_mViewProj", &m_viewProjection);
    }
    effect->End();
}
