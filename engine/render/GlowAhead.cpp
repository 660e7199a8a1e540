/*
 * Keeps skinned fish's lightmap draws while gathering and packs them first-fit into pages of spare
 * targets. Draw renders the pages a group at a time. At a fish's turn, MadeFor or Take matches it
 * with the first untaken draw kept for its renderer, and each made draw is taken once. Copy then
 * moves what the draws drew into the bound shared images. Forget drops everything kept.
 */
#include "engine/render/GlowAhead.h"

#include "engine/render/EffectManager.h"
#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/TargetQuad.h"

#include <algorithm>
#include <cstring>

namespace {

// All six fields must match, width and height included.
bool SameRect(const PixelRect& a, const PixelRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom
        && a.width == b.width && a.height == b.height;
}

// Whether two placed vertex buffers hold the same bytes.
bool SameVertices(const SkinnedVertices::Buffer& a, const SkinnedVertices::Buffer& b)
{
    // A missing buffer, or a different stride or declaration, counts as different before anything
    // is locked.
    if (!a || !b || !a->buffer || !b->buffer || a->stride != b->stride || a->declaration != b->declaration)
        return false;
    // One buffer object equals itself without a lock.
    if (a->buffer == b->buffer)
        return true;
    D3DVERTEXBUFFER_DESC da = {}, db = {};
    if (FAILED(a->buffer->GetDesc(&da)) || FAILED(b->buffer->GetDesc(&db)) || da.Size != db.Size)
        return false;
    void* pa = nullptr;
    void* pb = nullptr;
    bool same = false;
    // Both buffers are locked read-only for the compare. If either lock fails, the result stays
    // false, and every lock taken is undone.
    if (SUCCEEDED(a->buffer->Lock(0, 0, &pa, D3DLOCK_READONLY))) {
        if (SUCCEEDED(b->buffer->Lock(0, 0, &pb, D3DLOCK_READONLY))) {
            same = std::memcmp(pa, pb, da.Size) == 0;
            b->buffer->Unlock();
        }
        a->buffer->Unlock();
    }
    return same;
}

} // namespace

GlowAhead::GlowAhead() : m_copy("Lightmap.fx"), m_sceneParameters("GlobalParameter.fx") { }

bool GlowAhead::Ready(IDirect3DDevice9* device)
{
    FishTargetPair& pair = FishTargetPair::Instance();
    ID3DXEffect* effect = m_copy.Effect();
    // caps is filled in by the return expression. Because && evaluates left to right, the device
    // is checked before GetDeviceCaps is called.
    D3DCAPS9 caps = {};
    // The pages are drawn into a group at a time: three pairs of targets and the marks.
    return m_allowed && EffectManager::Instance().vertexShaderLevel != 0 && effect
        && SUCCEEDED(effect->ValidateTechnique("CopyImages")) && device
        && SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.NumSimultaneousRTs >= LightmapEffect::kTargets
        && pair.First() && pair.First()->Surface() && pair.Second() && pair.Second()->Surface();
}

void GlowAhead::Keep(LightmapRenderer& renderer, const StrongHandle<Material>& owner,
    const StrongHandle<MeshWrapper>& mesh, std::vector<size_t> subsets, const SkinnedVertices::Buffer& placed,
    DWORD cull, const ScreenRect& reach, const SkinnedVertices::PaletteOf& palette,
    const std::vector<Vector3>& hull)
{
    // Nothing is kept without placed vertices, a mesh with its mesh object, subsets, and a
    // renderer whose lightmaps can draw.
    if (!placed || !mesh || !mesh->Mesh() || subsets.empty() || !renderer.Lightmaps().CanDraw())
        return;
    Made& ahead = m_made.emplace_back();
    KeptLightmapDraw& draw = ahead.draw;
    draw.renderer = &renderer;
    draw.owner = owner;
    draw.mesh = mesh;
    draw.world = Matrix4::Identity();
    draw.cull = cull;
    draw.placed = placed;
    draw.subsets = std::move(subsets);
    // This is the renderer's sharp rectangle at the time of keeping; Take later compares it with
    // the one its fish's turn brings.
    draw.sharpRect = renderer.Glow().sharpRect;
    const LightmapEffect& lightmaps = renderer.Lightmaps();
    // The reach rectangle is measured in the pixels of the half-size lightmap images.
    draw.reachRect = PixelRect::FromScreenRect(lightmaps.HalfWidth(), lightmaps.HalfHeight(), reach);
    ahead.hull = hull;
    // kPalette matrices are appended for each subset in subset order, so subset i's palette starts
    // at i * kPalette, as MadeFor reads it. Three subsets give 3 * kPalette matrices.
    for (size_t subset : draw.subsets) {
        ahead.palettes.resize(ahead.palettes.size() + kPalette);
        palette(subset, &ahead.palettes[ahead.palettes.size() - kPalette]);
    }
}

const KeptLightmapDraw* GlowAhead::MadeFor(const LightmapRenderer& renderer, const MeshWrapper& mesh,
    const SkinnedVertices::PaletteOf& palette, const std::vector<Vector3>** hull) const
{
    // While gathering, nothing has been drawn into the pages yet.
    if (m_gathering)
        return nullptr;
    for (const Made& made : m_made) {
        if (made.taken || made.draw.renderer != &renderer)
            continue;
        // Only the renderer's first untaken draw is considered. If that draw has no page, or is
        // for another mesh, the answer is null and later draws are not searched.
        if (made.draw.page < 0 || made.draw.mesh.Get() != &mesh)
            return nullptr;
        Matrix4 now[kPalette];
        for (size_t i = 0; i < made.draw.subsets.size(); ++i) {
            // The buffer is reset before each subset, so nothing of the previous subset's palette
            // takes part in the compare.
            std::fill(std::begin(now), std::end(now), Matrix4::Identity());
            palette(made.draw.subsets[i], now);
            // The compare is byte for byte: any bone that moved since Keep, however slightly,
            // makes the answer null.
            if (std::memcmp(now, &made.palettes[i * kPalette], sizeof now) != 0)
                return nullptr;
        }
        *hull = &made.hull;
        return &made.draw;
    }
    return nullptr;
}

void GlowAhead::Draw(IDirect3DDevice9* device)
{
    // Gathering ends here even when there is nothing to draw.
    m_gathering = false;
    FishTargetPair& shared = FishTargetPair::Instance();
    if (m_made.empty() || !device || !shared.First())
        return;
    // Each fish into the first page where no other fish's pixels lie within a pixel of its own
    // (the sharp glow's filter reads one pixel around its sharp rectangle).
    std::vector<std::vector<D3DRECT>> taken;
    for (Made& ahead : m_made) {
        D3DRECT r = ahead.draw.reachRect.ToD3DRect();
        r.x1 -= 1;
        r.y1 -= 1;
        r.x2 += 1;
        r.y2 += 1;
        // First fit: the lowest page in which no kept rectangle meets this one, or a new page
        // after the last.
        size_t page = 0;
        while (page < taken.size()
            && std::any_of(taken[page].begin(), taken[page].end(),
                [&](const D3DRECT& t) { return ClearRectsMeet(t, r); }))
            ++page;
        if (page == taken.size()) {
            // A fish that would need a page beyond GlowPages::kMost gets no page here.
            if (page >= GlowPages::kMost)
                continue;
            taken.emplace_back();
        }
        taken[page].push_back(r);
        ahead.draw.page = static_cast<int>(page);
    }
    // Reserve may give fewer pages than asked for; fish placed on pages past those lose their
    // page.
    const size_t pages
        = m_pages.Reserve(device, taken.size(), shared.First()->Width(), shared.First()->Height());
    for (Made& ahead : m_made) {
        if (ahead.draw.page >= static_cast<int>(pages))
            ahead.draw.page = -1;
    }
    if (pages == 0)
        return;
    // The pages bound a group at a time (each a pair of targets, and the group's marks), cleared
    // whole together; each fish draws into its own pair alone, marking its pixels.
    constexpr DWORD kTargets = LightmapEffect::kTargets;
    constexpr size_t kPerRound = GlowPages::kPerGroup;
    ComPtr<IDirect3DSurface9> saved[kTargets];
    for (DWORD i = 0; i < kTargets; ++i) {
        IDirect3DSurface9* target = nullptr;
        if (SUCCEEDED(device->GetRenderTarget(i, &target)))
            saved[i].Attach(target);
    }
    // The culling in force is put back once every page has been drawn.
    DWORD cull = D3DCULL_CCW;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    ID3DXEffect* scene = m_sceneParameters.Effect();
    // Pages are drawn kPerRound at a time: the group starting at from covers pages from to from +
    // kPerRound - 1.
    for (size_t from = 0; from < pages; from += kPerRound) {
        for (DWORD i = 0; i < kTargets; ++i) {
            // Targets pair up, so targets 2k and 2k + 1 belong to page from + k. Odd targets get
            // the first image and even targets the second. The marks target gets the group's
            // marks, and targets past the last page get none.
            const size_t page = from + i / 2;
            RenderTarget* image = nullptr;
            if (i == LightmapEffect::kMarksTarget)
                image = m_pages.Marks(from);
            else if (i < 2 * kPerRound && page < pages)
                image = i % 2 ? m_pages.First(page) : m_pages.Second(page);
            device->SetRenderTarget(i, image ? image->Surface() : nullptr);
        }
        // One clear covers every target bound for the group.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        for (Made& ahead : m_made) {
            KeptLightmapDraw& draw = ahead.draw;
            if (draw.page < static_cast<int>(from) || draw.page >= static_cast<int>(from + kPerRound))
                continue;
            LightmapEffect& lightmaps = draw.renderer->Lightmaps();
            // The renderer is pointed at its pair within the group and set back to -1 afterwards,
            // so later draws are not steered into pages.
            lightmaps.DrawIntoPair(draw.page - static_cast<int>(from));
            // A failed draw gives up its page, so Take and MadeFor will not hand it out.
            if (!DrawKeptLightmaps(device, scene, draw))
                draw.page = -1;
            lightmaps.DrawIntoPair(-1);
        }
    }
    // The targets bound before Draw are put back.
    for (DWORD i = 0; i < kTargets; ++i)
        device->SetRenderTarget(i, saved[i].Get());
    device->SetRenderState(D3DRS_CULLMODE, cull);
}

const KeptLightmapDraw* GlowAhead::Take(const KeptLightmapDraw& draw, const PixelRect& sharpRect)
{
    for (Made& ahead : m_made) {
        if (ahead.taken || ahead.draw.renderer != draw.renderer)
            continue;
        // The made draw is marked taken even when it does not match, so the renderer's next kept
        // draw is compared with its next made draw.
        ahead.taken = true;
        // A mesh shared between fish may hold another fish's deformation when this one drew
        // ahead: only the same vertices give the same lightmaps.
        const KeptLightmapDraw& made = ahead.draw;
        const bool same = made.page >= 0 && made.mesh.Get() == draw.mesh.Get() && made.cull == draw.cull
            && made.subsets == draw.subsets && SameRect(made.sharpRect, sharpRect)
            && SameVertices(made.placed, draw.placed);
        return same ? &made : nullptr;
    }
    return nullptr;
}

void GlowAhead::Copy(IDirect3DDevice9* device, const std::vector<KeptLightmapDraw>& draws)
{
    ID3DXEffect* effect = m_copy.Effect();
    // Nothing is done when no draw got a page.
    if (!effect
        || std::none_of(draws.begin(), draws.end(), [](const KeptLightmapDraw& d) { return d.page >= 0; }))
        return;
    effect->SetTechnique("CopyImages");
    UINT count = 0;
    if (SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
            int bound = -1;
            for (const KeptLightmapDraw& draw : draws) {
                const size_t page = static_cast<size_t>(draw.page);
                if (draw.page < 0 || !m_pages.First(page) || !m_pages.Second(page) || !m_pages.Marks(page))
                    continue;
                // Consecutive draws on the same page reuse the textures already bound; bound
                // tracks the page last set.
                if (draw.page != bound) {
                    // Target 0 is the second image, target 1 the first.
                    effect->SetTexture("lightMap0", m_pages.Second(page)->Texture());
                    effect->SetTexture("lightMap1", m_pages.First(page)->Texture());
                    effect->SetTexture("lightMap2", m_pages.Marks(page)->Texture());
                    float channel[4] = {};
                    // coverMask picks the channel of the marks that belongs to this page within
                    // its group: with three pages a group, page 4 reads channel 1.
                    channel[page % GlowPages::kPerGroup] = 1.0f;
                    effect->SetValue("coverMask", channel, sizeof channel);
                    effect->CommitChanges();
                    bound = draw.page;
                }
                // The source and destination rectangles are the same reach rectangle, so pixels
                // land where the page drew them.
                TargetQuad::FromPixelRects(draw.reachRect, draw.reachRect).Draw(device);
            }
            effect->EndPass();
        }
        effect->End();
    }
    // The textures are unbound after copying so the effect no longer holds the pages.
    for (const char* name : {"lightMap0", "lightMap1", "lightMap2"})
        effect->SetTexture(name, nullptr);
}

void GlowAhead::Forget()
{
    // Forget keeps the pages themselves; only Release frees them.
    m_made.clear();
    m_gathering = false;
}
