/*
 * Keeps the program's bubbles in lists and draws them as camera-facing quads from a dynamic vertex
 * buffer. Update runs the sources, which call Emit, then steps each live bubble and moves the dead
 * ones to the free list, whose nodes Emit reuses by splicing. Render sorts the live bubbles and
 * writes their quads into windows of the vertex buffer, drawing them through one shared index
 * buffer of two triangles per quad. Device events from the hub create and drop the texture and the
 * buffers, and Render refuses to draw until DeviceReset has made both buffers.
 */
#include "aquarium/BubbleEmitter.h"

#include "aquarium/SceneryTextures.h"
#include "engine/io/SceneClock.h"
#include "engine/render/DeviceEventHub.h"

namespace {

// 128 quads per window, since each quad takes four of the window's 512 vertices.
constexpr UINT kQuadsPerBatch = BubbleEmitter::kBatch / 4;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

} // namespace

BubbleEmitter& BubbleEmitter::Instance()
{
    static BubbleEmitter emitter;
    return emitter;
}

BubbleEmitter::BubbleEmitter()
{
    // This runs once, when Instance first builds the emitter, so the hub's device events reach it
    // from then on.
    DeviceEventHub::Instance().Register(this);
}

BubbleEmitter::~BubbleEmitter()
{
    // Only the buffers are released here.
    ReleaseBuffers();
}

void BubbleEmitter::AddSource(std::unique_ptr<BubbleSource> source)
{
    if (source)
        m_store.sources.push_back(std::move(source));
}

void BubbleEmitter::Emit(const BubbleParticle& particle)
{
    // With no dead bubble to reuse, a new list node is made.
    if (m_store.free.empty()) {
        m_store.live.push_back(particle);
        return;
    }
    // Otherwise the first dead node is overwritten and spliced to the end of the live list, so no
    // node is allocated.
    m_store.free.front() = particle;
    m_store.live.splice(m_store.live.end(), m_store.free, m_store.free.begin());
}

void BubbleEmitter::Clear()
{
    m_store.sources.clear();
    // Live bubbles become free nodes for later Emit calls; no node is freed.
    m_store.free.splice(m_store.free.end(), m_store.live);
}

int BubbleEmitter::Update()
{
    const float dt = static_cast<float>(SceneClock::Instance().GetSmoothedDt());
    for (auto it = m_store.sources.begin(); it != m_store.sources.end();) {
        // A source returning true is erased, which destroys it through its unique_ptr.
        if ((*it)->Update(dt, *this))
            it = m_store.sources.erase(it);
        else
            ++it;
    }
    for (auto it = m_store.live.begin(); it != m_store.live.end();) {
        // next is taken before a possible splice, because the splice moves it into the free list
        // and ++it would then walk that list.
        auto next = std::next(it);
        if (it->Step(dt))
            m_store.free.splice(m_store.free.end(), m_store.live, it);
        it = next;
    }
    return 0;
}

void BubbleEmitter::WriteQuad(Vertex* out, const BubbleParticle& p, const Vector3& r, const Vector3& u)
{
    const float e = p.HalfSize();
    // The corners run top-left, top-right, bottom-right, bottom-left, each e along r and u from
    // the centre; e.g. with e 5 the top-right corner is position + 5u + 5r.
    const Vector3 corners[4] = {
        p.position + (u - r) * e,
        p.position + (u + r) * e,
        p.position + (r - u) * e,
        p.position - (u + r) * e,
    };
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    // Each strip frame is a quarter of the texture's height, starting at frameV.
    const float vs[4] = {p.frameV, p.frameV, p.frameV + 0.25f, p.frameV + 0.25f};
    for (int i = 0; i < 4; ++i)
        out[i] = Vertex {corners[i].x, corners[i].y, corners[i].z, kWhite, us[i], vs[i]};
}

HRESULT BubbleEmitter::Render(IDirect3DDevice9* device, const SceneCamera& camera)
{
    // Having no bubbles counts as success even before the buffers exist.
    if (m_store.live.empty())
        return 0;
    if (!device || !HasBuffers())
        return D3DERR_INVALIDCALL;
    // Fog is off, and alpha blending puts texture alpha times texture colour over (1 − alpha)
    // times what is behind.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);

    // Farthest first, so that each bubble blends over those behind it; equal depths keep their order.
    const Vector3 forward = camera.GetForward();
    m_store.live.sort([&forward](const BubbleParticle& a, const BubbleParticle& b) {
        return a.position.Dot(forward) > b.position.Dot(forward);
    });

    HRESULT hr;
    if (FAILED(hr = device->SetFVF(kFvf)))
        return hr;
    if (FAILED(hr = device->SetTexture(0, Texture())))
        return hr;
    if (FAILED(hr = device->SetIndices(m_indexBuffer)))
        return hr;

    // Windows of 512 vertices: the first of the buffer discards it, the others promise not to touch
    // what the previous draws read, so drawing never waits for them.
    UINT start = 0;
    void* locked = nullptr;
    // Every frame starts at window 0 with a discard lock.
    if (FAILED(hr = m_vertexBuffer->Lock(0, kBatch * sizeof(Vertex), &locked, D3DLOCK_DISCARD)))
        return hr;
    Vertex* out = static_cast<Vertex*>(locked);
    const Vector3 right = camera.GetRight(), up = camera.GetUp();
    UINT quads = 0;
    for (const BubbleParticle& particle : m_store.live) {
        // Quad n goes at vertices 4n..4n+3 of the window, matching the indices built in
        // DeviceReset.
        WriteQuad(out + 4 * quads, particle, right, up);
        if (++quads < kQuadsPerBatch)
            continue;
        m_vertexBuffer->Unlock();
        if (FAILED(hr = device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(Vertex))))
            return hr;
        if (FAILED(hr = device->SetFVF(kFvf)))
            return hr;
        // BaseVertexIndex start shifts the shared indices 0..511 onto the current window, so one
        // index buffer serves all three windows.
        if (FAILED(hr = device->DrawIndexedPrimitive(
                       D3DPT_TRIANGLELIST, static_cast<INT>(start), 0, kBatch, 0, 2 * kQuadsPerBatch)))
            return hr;
        // Windows go 0, 512, 1024, then back to 0; e.g. 300 bubbles draw 128 at 0, 128 at 512 and
        // the last 44 at 1024.
        start += kBatch;
        if (start >= kCapacity)
            start = 0;
        quads = 0;
        const DWORD flags = start == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
        if (FAILED(
                hr = m_vertexBuffer->Lock(start * sizeof(Vertex), kBatch * sizeof(Vertex), &locked, flags)))
            return hr;
        out = static_cast<Vertex*>(locked);
    }
    m_vertexBuffer->Unlock();
    // When the last window filled exactly, it was drawn in the loop and the fresh window locked
    // after it is empty.
    if (quads == 0)
        return 0;
    if (FAILED(hr = device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(Vertex))))
        return hr;
    if (FAILED(hr = device->SetFVF(kFvf)))
        return hr;
    if (FAILED(hr = device->SetIndices(m_indexBuffer)))
        return hr;
    // The remainder uses 4 vertices and 2 triangles per quad, e.g. 44 quads draw 176 vertices and
    // 88 triangles.
    return device->DrawIndexedPrimitive(
        D3DPT_TRIANGLELIST, static_cast<INT>(start), 0, 4 * quads, 0, 2 * quads);
}

HRESULT BubbleEmitter::DeviceCreated(IDirect3DDevice9* device)
{
    const char* names[] = {"SB.dds"};
    // Load's result is not checked, and DeviceCreated returns S_OK either way.
    SceneryTextures::Load("Media\\bubble.kmf", names, 1, &m_texture, device);
    return S_OK;
}

HRESULT BubbleEmitter::DeviceDestroyed()
{
    m_texture.Release();
    return S_OK;
}

HRESULT BubbleEmitter::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    ReleaseBuffers();
    // Default-pool buffers do not survive a device loss, so they are rebuilt on each reset after
    // any left over are dropped.
    HRESULT hr = device->CreateVertexBuffer(kCapacity * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
        kFvf, D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr);
    if (FAILED(hr)) {
        m_vertexBuffer = nullptr;
        return hr;
    }
    // The indices cover one window only: 128 quads × 6 = 768 16-bit indices.
    hr = device->CreateIndexBuffer(kQuadsPerBatch * 6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
        D3DPOOL_DEFAULT, &m_indexBuffer, nullptr);
    if (FAILED(hr)) {
        m_indexBuffer = nullptr;
        ReleaseBuffers();
        return hr;
    }
    void* locked = nullptr;
    if (FAILED(hr = m_indexBuffer->Lock(0, 0, &locked, D3DLOCK_DISCARD))) {
        ReleaseBuffers();
        return hr;
    }
    WORD* index = static_cast<WORD*>(locked);
    for (UINT q = 0; q < kQuadsPerBatch; ++q) {
        const WORD b = static_cast<WORD>(4 * q);
        // Each quad is two triangles, (b, b+1, b+2) and (b, b+2, b+3); e.g. quad 1 gives 4,5,6 and
        // 4,6,7.
        const WORD quad[6] = {b, static_cast<WORD>(b + 1), static_cast<WORD>(b + 2), b,
            static_cast<WORD>(b + 2), static_cast<WORD>(b + 3)};
        for (int i = 0; i < 6; ++i)
            *index++ = quad[i];
    }
    m_indexBuffer->Unlock();
    return S_OK;
}

HRESULT BubbleEmitter::DeviceLost()
{
    // Default-pool buffers must be released before the device can be reset; DeviceReset makes them
    // again.
    ReleaseBuffers();
    return S_OK;
}

void BubbleEmitter::ReleaseBuffers()
{
    // Each pointer is nulled after release, so a second call, such as the destructor's after
    // DeviceLost, does nothing.
    if (m_vertexBuffer) {
        m_vertexBuffer->Release();
        m_vertexBuffer = nullptr;
    }
    if (m_indexBuffer) {
        m_indexBuffer->Release();
        m_indexBuffer = nullptr;
    }
}
