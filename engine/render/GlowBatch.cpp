#include "engine/render/GlowBatch.h"

#include "engine/render/ComPtr.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/PeelBatch.h"
#include "engine/render/RectPieces.h"
#include "engine/render/TargetQuad.h"

#include <algorithm>
#include <utility>

namespace {

// The rectangles over one piece whose blurred glow the composite weighs: the last drawn of them.
constexpr size_t kCovering = 4;

bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// A corner of a piece of the blurred glow: a quad's vertex, then the rectangles of the fish over
// the piece (texture coordinates of the images) and their weights, the same at every corner.
struct PieceVertex {
    TargetQuad::Vertex corner;
    float rects[kCovering][4];
    float weights[kCovering];
};
constexpr DWORD kPieceFvf = D3DFVF_XYZRHW | D3DFVF_TEX6 | D3DFVF_TEXCOORDSIZE2(0) | D3DFVF_TEXCOORDSIZE4(1)
    | D3DFVF_TEXCOORDSIZE4(2) | D3DFVF_TEXCOORDSIZE4(3) | D3DFVF_TEXCOORDSIZE4(4) | D3DFVF_TEXCOORDSIZE4(5);
static_assert(sizeof(PieceVertex) == 104, "a piece's vertex is 104 bytes");
// The quad's strip as a list: top left, top right, bottom left; bottom left, top right, bottom right.
constexpr int kStripAsList[6] = {0, 1, 2, 2, 1, 3};

} // namespace

GlowBatch& GlowBatch::Instance()
{
    static GlowBatch batch;
    return batch;
}

GlowBatch::GlowBatch()
    : m_chain(PostFilterChain::MakeBloom()), m_composite("Lightmap.fx"),
      m_sceneParameters("GlobalParameter.fx")
{
    DeviceEventHub::Instance().Register(this);
}

GlowBatch::~GlowBatch()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT GlowBatch::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    return m_chain->DeviceReset(device, backBuffer);
}

HRESULT GlowBatch::DeviceLost()
{
    Forget();
    m_ahead.Release();
    return S_OK;
}

void GlowBatch::Forget()
{
    m_entries.clear();
    m_blurred.clear();
    m_kept.clear();
    m_vertices.Forget();
    m_drawnAtOnce = false;
    m_ahead.Forget();
    m_rounds.clear();
}

void GlowBatch::Add(const Entry& entry, bool drawnAtOnce)
{
    Entry added = entry;
    // Deferred, the draw kept last is the one of the fish whose glow this is.
    if (!drawnAtOnce && !m_kept.empty() && m_kept.back().renderer) {
        KeptDraw& draw = m_kept.back();
        if (const KeptDraw* made = m_ahead.Take(draw, entry.sharpRect)) {
            draw.page = made->page;
            draw.reachRect = made->reachRect;
        }
        draw.sharpRect = entry.sharpRect;
        added.page = draw.page;
    }
    m_entries.push_back(added);
    m_drawnAtOnce = m_drawnAtOnce || drawnAtOnce;
}

void GlowBatch::BeginDraw(IDirect3DDevice9* device, LightmapRenderer& renderer)
{
    KeptDraw& draw = m_kept.emplace_back();
    draw.renderer = &renderer;
    if (device)
        device->GetRenderState(D3DRS_CULLMODE, &draw.cull);
}

void GlowBatch::AddSubset(const StrongHandle<Material>& owner, const StrongHandle<MeshWrapper>& mesh,
    size_t subset, const Matrix4& world, const SkinnedVertices::Buffer& placed)
{
    if (m_kept.empty())
        return;
    KeptDraw& draw = m_kept.back();
    if (!draw.mesh) {
        draw.owner = owner;
        draw.mesh = mesh;
        draw.world = world;
        draw.placed = placed;
        if (!placed)
            draw.vertices = m_vertices.Take(mesh ? mesh->Mesh() : nullptr);
    }
    draw.subsets.push_back(subset);
}

GlowBatch::Round GlowBatch::ClearFor() const
{
    // Images drawn into at once hold glow already; else they hold the last frame's, cleared whole.
    // Glow whose sharp part was added waits there for its blur: only the rectangles of the fish
    // gathered since are cleared, so that each adds its own lightmaps and nothing of earlier ones
    // (which loses the halo of an earlier fish's lightmaps inside them).
    Round round;
    round.clear = !m_drawnAtOnce;
    if (!m_blurred.empty()) {
        for (const Entry& entry : m_entries)
            round.rects.push_back(entry.rect.ToD3DRect());
    }
    return round;
}

void GlowBatch::Clear(IDirect3DDevice9* device, const Round& round)
{
    if (round.clear)
        device->Clear(static_cast<DWORD>(round.rects.size()),
            round.rects.empty() ? nullptr : round.rects.data(), D3DCLEAR_TARGET, 0, 1.0f, 0);
}

void GlowBatch::DrawKept(IDirect3DDevice9* device)
{
    const auto drawable = [](const KeptDraw& draw) {
        return draw.page >= 0
            || (draw.renderer && draw.mesh && draw.mesh->Mesh() && draw.renderer->Lightmaps().CanDraw());
    };
    const bool anyNow = std::any_of(m_kept.begin(), m_kept.end(), drawable);
    FishTargetPair& shared = FishTargetPair::Instance();
    if (m_rounds.empty() && !anyNow)
        return;
    // Without both images (never the case with rounds in pages) each draw binds what there is.
    const bool both
        = shared.First() && shared.First()->Surface() && shared.Second() && shared.Second()->Surface();
    // The shared images bound, both written whole, for the rounds waiting and this one.
    constexpr D3DRENDERSTATETYPE kMasks[2] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1};
    constexpr DWORD kAll = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE
        | D3DCOLORWRITEENABLE_ALPHA;
    ComPtr<IDirect3DSurface9> saved[2];
    DWORD savedMasks[2] = {kAll, kAll};
    for (DWORD i = 0; i < 2 && both; ++i) {
        IDirect3DSurface9* target = nullptr;
        if (SUCCEEDED(device->GetRenderTarget(i, &target)))
            saved[i].Attach(target);
        device->GetRenderState(kMasks[i], &savedMasks[i]);
        device->SetRenderState(kMasks[i], kAll);
    }
    if (both) {
        device->SetRenderTarget(0, shared.Second()->Surface());
        device->SetRenderTarget(1, shared.First()->Surface());
    }
    for (const Round& round : m_rounds) {
        Clear(device, round);
        m_ahead.Copy(device, round.copies);
    }
    m_rounds.clear();
    if (anyNow) {
        const std::vector<std::pair<ID3DXMesh*, size_t>> found = m_vertices.TakeAll();
        DWORD cull = D3DCULL_CCW;
        device->GetRenderState(D3DRS_CULLMODE, &cull);
        ID3DXEffect* scene = m_sceneParameters.Effect();
        if (both)
            Clear(device, ClearFor());
        // In the fish's order: what each drew lies over what those before it drew. Those drawn
        // ahead one after another are copied together.
        std::vector<KeptDraw> copies;
        for (const KeptDraw& draw : m_kept) {
            if (draw.page >= 0) {
                copies.push_back(draw);
                continue;
            }
            m_ahead.Copy(device, copies);
            copies.clear();
            if (!draw.renderer || !draw.mesh || !draw.mesh->Mesh())
                continue;
            if (!draw.placed)
                m_vertices.Hold(draw.mesh->Mesh(), draw.vertices);
            DrawKeptLightmaps(device, scene, draw);
        }
        m_ahead.Copy(device, copies);
        for (const auto& [mesh, index] : found)
            m_vertices.Hold(mesh, index);
        device->SetRenderState(D3DRS_CULLMODE, cull);
    }
    for (DWORD i = 0; i < 2 && both; ++i) {
        device->SetRenderTarget(i, saved[i].Get());
        device->SetRenderState(kMasks[i], savedMasks[i]);
    }
}

void GlowBatch::FlushIfCovered(IDirect3DDevice9* device, const ScreenRect& rect)
{
    for (const Entry& entry : m_entries) {
        if (Overlap(entry.sharpScreen, rect)) {
            if (m_deferred)
                AddSharp(device);
            else
                Flush(device);
            return;
        }
    }
}

void GlowBatch::BlurImages(IDirect3DDevice9* device, bool* blurredA, bool* blurredB)
{
    const std::vector<Entry>& entries = m_blurred;
    *blurredA = *blurredB = false;
    if (entries.empty())
        return;
    bool anyA = false, anyB = false;
    PixelRect all = entries.front().rect;
    for (const Entry& entry : entries) {
        anyA = anyA || entry.sharpA;
        anyB = anyB || entry.sharpB;
        all.left = std::min(all.left, entry.rect.left);
        all.top = std::min(all.top, entry.rect.top);
        all.right = std::max(all.right, entry.rect.right);
        all.bottom = std::max(all.bottom, entry.rect.bottom);
    }
    if (!anyA && !anyB)
        return;
    // The filters draw their quads with whatever culling is set: back-facing quads would vanish.
    DWORD cull = D3DCULL_CCW;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    if (cull != D3DCULL_CCW)
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    FishTargetPair& sharp = FishTargetPair::Instance();
    RenderTargetPair& blurred = RenderTargetPair::Instance();
    if (anyA && anyB && sharp.First() && sharp.Second() && m_chain->CanRunPair()) {
        // Both at once: half the target switches.
        m_chain->SetTarget(all, blurred.First());
        *blurredA = *blurredB = SUCCEEDED(
            m_chain->RunPair(device, sharp.First()->Texture(), sharp.Second()->Texture(), blurred.Second()));
    } else {
        if (anyB && sharp.Second()) {
            m_chain->SetTarget(all, blurred.Second());
            *blurredB = SUCCEEDED(m_chain->Run(device, sharp.Second()->Texture()));
        }
        if (anyA && sharp.First()) {
            m_chain->SetTarget(all, blurred.First());
            *blurredA = SUCCEEDED(m_chain->Run(device, sharp.First()->Texture()));
        }
    }
    if (cull != D3DCULL_CCW)
        device->SetRenderState(D3DRS_CULLMODE, cull);
}

void GlowBatch::AddSharpGlow(IDirect3DDevice9* device, bool fromPages)
{
    ID3DXEffect* effect = m_composite.Effect();
    if (!effect || m_entries.empty())
        return;
    FishTargetPair& sharp = FishTargetPair::Instance();
    // The sharp rectangles gathered never overlap (a draw over one adds it first): each holds
    // only its own fish's lightmaps, and nothing outside them is drawn into the images.
    effect->SetTexture("lightMap0", sharp.First() ? sharp.First()->Texture() : nullptr);
    effect->SetTexture("lightMap1", sharp.Second() ? sharp.Second()->Texture() : nullptr);
    effect->SetTechnique("AddQuadLightmap2");
    UINT count = 0;
    if (SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
            for (const Entry& entry : m_entries) {
                // The technique adds the sharp images twice over: once, for a fish whose blurred
                // glow is added too.
                const float half = entry.blur ? 0.5f : 1.0f;
                const float light[8] = {entry.light[0] * half, entry.light[1] * half, 0, 0, 1, 1, 1, 1};
                effect->SetValue("lightParam", light, sizeof light);
                if (fromPages) {
                    const size_t page = static_cast<size_t>(entry.page);
                    effect->SetTexture("lightMap0",
                        m_ahead.Pages().First(page) ? m_ahead.Pages().First(page)->Texture() : nullptr);
                    effect->SetTexture("lightMap1",
                        m_ahead.Pages().Second(page) ? m_ahead.Pages().Second(page)->Texture() : nullptr);
                }
                effect->CommitChanges();
                TargetQuad quad = TargetQuad::FromPixelRects(entry.sharpRect, entry.sharpRect);
                quad.Scale(2.0f);
                // What was drawn nearer than the fish (scenery in front of it) keeps its glow
                // out, as it keeps out the blurred glow.
                for (TargetQuad::Vertex& corner : quad.corners)
                    corner.z = entry.screen.nearZ;
                quad.Draw(device);
            }
            effect->EndPass();
        }
        effect->End();
    }
    ReleaseImages(effect);
}

void GlowBatch::AddBlurredGlow(IDirect3DDevice9* device, bool blurredA, bool blurredB)
{
    const std::vector<Entry>& entries = m_blurred;
    ID3DXEffect* effect = m_composite.Effect();
    if (!effect || entries.empty() || !(blurredA || blurredB))
        return;
    RenderTargetPair& blurred = RenderTargetPair::Instance();
    effect->SetTexture("lightMap2", blurredA && blurred.First() ? blurred.First()->Texture() : nullptr);
    effect->SetTexture("lightMap3", blurredB && blurred.Second() ? blurred.Second()->Texture() : nullptr);
    effect->SetTechnique("AddQuadLightmap4");
    // Rectangles may overlap: each point is added once, with the strongest light of the fish over
    // it, each faded at its own rectangle's edges.
    std::vector<PixelRect> rects;
    rects.reserve(entries.size());
    for (const Entry& entry : entries)
        rects.push_back(entry.rect);
    const std::vector<RectPiece> pieces = SplitIntoPieces(rects, kCovering);
    // Every piece in one draw: each brings its fish's rectangles and weights along, instead of a
    // draw and a change of the effect's values for each.
    std::vector<PieceVertex> vertices;
    vertices.reserve(pieces.size() * std::size(kStripAsList));
    for (const RectPiece& piece : pieces) {
        PieceVertex vertex = {};
        float nearest = 1.0f;
        for (size_t slot = 0; slot < piece.covering.size(); ++slot) {
            const Entry& entry = entries[piece.covering[slot]];
            const float w = entry.rect.width ? static_cast<float>(entry.rect.width) : 1.0f;
            const float h = entry.rect.height ? static_cast<float>(entry.rect.height) : 1.0f;
            vertex.rects[slot][0] = entry.rect.left / w;
            vertex.rects[slot][1] = entry.rect.top / h;
            vertex.rects[slot][2] = entry.rect.right / w;
            vertex.rects[slot][3] = entry.rect.bottom / h;
            vertex.weights[slot] = entry.light[2] + entry.light[3];
            nearest = std::min(nearest, entry.screen.nearZ);
        }
        TargetQuad quad = TargetQuad::FromPixelRects(piece.rect, piece.rect);
        quad.Scale(2.0f);
        for (const int corner : kStripAsList) {
            vertex.corner = quad.corners[corner];
            // Added after every fish: what lies nearer than the glowing fish there (a fish that
            // would have covered the glow) stays clear of it.
            vertex.corner.z = nearest;
            vertices.push_back(vertex);
        }
    }
    UINT count = 0;
    if (!vertices.empty() && SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
            // The sharp images were added already.
            const float light[8] = {0, 0, 0, 0, 1, 1, 1, 1};
            effect->SetValue("lightParam", light, sizeof light);
            effect->CommitChanges();
            device->SetFVF(kPieceFvf);
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                vertices.data(), sizeof(PieceVertex));
            effect->EndPass();
        }
        effect->End();
    }
    ReleaseImages(effect);
}

void GlowBatch::ReleaseImages(ID3DXEffect* effect)
{
    // The effect would hold on to the images, which must be gone before the device can be reset.
    for (const char* name : {"lightMap0", "lightMap1", "lightMap2", "lightMap3"})
        effect->SetTexture(name, nullptr);
}

void GlowBatch::DrawKeptOffFrame(IDirect3DDevice9* device, ComPtr<IDirect3DSurface9>* frame)
{
    // The glow lies over the fish's layers: they go to the frame first. The multi-texture layers
    // are bound as targets, so they go before anything is drawn elsewhere; the peeled fish under
    // the glow go after the glow's own images are drawn (which never read the frame), so that the
    // frame is switched to once for both their blend and the glow.
    LayerBatch::Instance().Flush(device);
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        frame->Attach(target);
    DrawKept(device);
    for (const Entry& entry : m_entries) {
        if (entry.blur)
            m_blurred.push_back(entry);
    }
}

void GlowBatch::AddSharp(IDirect3DDevice9* device)
{
    if (m_entries.empty() || !device)
        return;
    // Every fish of the round drawn ahead into the pages: the shared images wait for the round,
    // and its sharp glow comes from the pages, with no switch away from the frame. Layers that
    // wait to be laid on the frame go first, as the glow lies over them.
    const bool fromPages = std::all_of(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        return e.page >= 0;
    }) && std::all_of(m_kept.begin(), m_kept.end(), [](const KeptDraw& d) { return d.page >= 0; });
    ComPtr<IDirect3DSurface9> frame;
    LayerBatch& layers = LayerBatch::Instance();
    const bool besideFrame = layers.BesideFrame();
    if (fromPages) {
        if (!besideFrame)
            layers.Flush(device);
        Round round = ClearFor();
        round.copies = std::move(m_kept);
        m_rounds.push_back(std::move(round));
        for (const Entry& entry : m_entries) {
            if (entry.blur)
                m_blurred.push_back(entry);
        }
    } else {
        DrawKeptOffFrame(device, &frame);
        if (frame)
            device->SetRenderTarget(0, frame.Get());
    }
    // Peeled fish gathered beside the glow may wait for more of their kind.
    PeelBatch& peel = PeelBatch::Instance();
    const D3DSURFACE_DESC& back = DeviceEventHub::Instance().BackBufferDesc();
    for (const Entry& entry : m_entries) {
        if (peel.Empty())
            break;
        peel.FlushIfCovered(device, NdcToClearRect(entry.sharpScreen, back.Width, back.Height));
    }
    // Back to the frame as the multi-texture fish left it: the next of them, or any model drawn
    // over the frame, draws without another target switch.
    if (besideFrame)
        layers.BindBesideFrame(device);
    AddSharpGlow(device, fromPages);
    m_entries.clear();
    m_kept.clear();
    m_vertices.Forget();
}

void GlowBatch::Flush(IDirect3DDevice9* device)
{
    if (!device || (m_entries.empty() && m_blurred.empty())) {
        Forget();
        return;
    }
    // As AddSharp, with the images blurred before the frame is switched to again.
    ComPtr<IDirect3DSurface9> frame;
    DrawKeptOffFrame(device, &frame);
    bool blurredA = false, blurredB = false;
    BlurImages(device, &blurredA, &blurredB);
    if (frame)
        device->SetRenderTarget(0, frame.Get());
    PeelBatch::Instance().Flush(device);
    AddSharpGlow(device, false);
    AddBlurredGlow(device, blurredA, blurredB);
    Forget();
}
