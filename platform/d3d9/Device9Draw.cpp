// Device9: resources, render targets, scenes, Clear, the draws and StretchRect.

#include "platform/d3d9/Device9.h"

#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/IndexBuffer9.h"
#include "platform/d3d9/Surface9.h"
#include "platform/d3d9/Texture9.h"
#include "platform/d3d9/VertexBuffer9.h"
#include "platform/d3d9/VertexDeclaration9.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::d3d9 {

namespace {

// Vertices (or indices) that make primitiveCount primitives of a type; 0 for an unknown type.
UINT VerticesFor(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    // Each case counts the vertices (or indices) the primitives consume. Lists scale the count: 4
    // triangles need 12 and 3 lines need 6. Strips and fans share vertices, so 4 triangles in a
    // strip need 6 and a 3-line strip needs 4. Each draw rejects an unknown type through ValidType
    // before this 0 is used.
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    default:
        return 0;
    }
}

bool ValidType(D3DPRIMITIVETYPE type)
{
    // Accepts only the six primitive types, point list through triangle fan. They are contiguous
    // in the D3D9 enumeration, so a range test covers them all.
    return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
}

// Callers must ensure that indices holds at least first + count entries; nothing here checks
// bounds.
UINT MaxIndex(const void* indices, UINT indexSize, UINT first, UINT count)
{
    // A count of 0 leaves the result at 0. For example, the 16-bit indices {3, 7, 2} give 7.
    UINT highest = 0;
    // Any size other than 2 is read as 32-bit DWORD indices.
    if (indexSize == 2) {
        const auto* p = static_cast<const WORD*>(indices) + first;
        for (UINT i = 0; i < count; ++i)
            highest = std::max<UINT>(highest, p[i]);
    } else {
        const auto* p = static_cast<const DWORD*>(indices) + first;
        for (UINT i = 0; i < count; ++i)
            highest = std::max<UINT>(highest, p[i]);
    }
    return highest;
}

// Whether every element of the declaration that reads a stream finds `vertices` vertices there.
bool StreamsHold(
    const DeviceState& state, const VertexLayout& layout, unsigned long long vertices, bool userStream0)
{
    // Zero vertices need no bytes from any stream, so any binding passes.
    if (vertices == 0)
        return true;
    for (const D3DVERTEXELEMENT9& e : layout.elements) {
        // In the UP draws, stream 0 comes from client memory rather than a buffer, so its elements
        // are skipped.
        if (userStream0 && e.Stream == 0)
            continue;
        const StreamSource& source = state.streams[e.Stream];
        // An element whose stream has no buffer bound cannot be fed, so the whole check fails.
        if (!source.buffer)
            return false;
        // Counts the bytes up to the end of this element in the last vertex. With offset 0, stride
        // 32, 3 vertices, element offset 12 and a 12-byte type, that is 0 + 2*32 + 12 + 12 = 88
        // bytes. The math is done in 64 bits so large UINT values cannot wrap.
        const unsigned long long needed
            = source.offset + (vertices - 1) * source.stride + e.Offset + DeclTypeSize(e.Type);
        if (needed > source.buffer->store.Size())
            return false;
    }
    return true;
}

} // namespace

// ----- resources

// Creation calls answer E_OUTOFMEMORY when memory runs out, as their interface promises; no
// exception leaves them. Objects the renderer holds (the default pool) are not made while it is
// short of its reserve: D3DERR_OUTOFVIDEOMEMORY.

HRESULT Device9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
    D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    // Shared handles are refused outright. The output is set to null before any other check, so
    // every failure path leaves the caller holding null.
    if (!texture || sharedHandle)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Only DEFAULT-pool textures face the reserve check; managed, system-memory and scratch
    // textures go ahead.
    if (pool == D3DPOOL_DEFAULT && ShortOfRoom())
        return D3DERR_OUTOFVIDEOMEMORY;
    // Declared outside the try so the catch handler can release a texture that was created before
    // a later allocation failed.
    Texture9* created = nullptr;
    try {
        const HRESULT hr = Texture9::Create(this, width, height, levels, usage, format, pool, &created);
        if (FAILED(hr))
            return hr;
        // Every level of a render-target texture is a target of its own.
        for (UINT level = 0; created->IsRenderTarget() && level < created->LevelCount(); ++level) {
            // If any level fails to prepare, the whole texture is released and PrepareTarget's
            // error is returned, so the caller never sees a texture that is only partly set up.
            if (const HRESULT prepared = PrepareTarget(created->LevelSurface(level)); FAILED(prepared)) {
                created->Release();
                return prepared;
            }
        }
    } catch (const std::bad_alloc&) {
        // The bad_alloc may come from Texture9::Create itself, when created is still null, or from
        // PrepareTarget afterwards, which is why the release is conditional.
        if (created)
            created->Release();
        return E_OUTOFMEMORY;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT Device9::CreateVertexBuffer(
    UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Any usage bit outside this set makes the call invalid.
    const DWORD known = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING
        | D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS;
    // Besides the flag checks, DYNAMIC cannot go with MANAGED, and a nonzero FVF must have a known
    // vertex size and fit at least one vertex. For example, a 24-byte FVF vertex with a length of
    // 16 is rejected. Pools above SCRATCH are out of range.
    if (sharedHandle || length == 0 || pool > D3DPOOL_SCRATCH || (usage & ~known)
        || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) || (fvf != 0 && FvfVertexSize(fvf) == 0)
        || (fvf != 0 && length < FvfVertexSize(fvf)))
        return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_DEFAULT && ShortOfRoom())
        return D3DERR_OUTOFVIDEOMEMORY;
    try {
        *buffer = new VertexBuffer9(this, length, usage, fvf, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT Device9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
    IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    const DWORD known = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING
        | D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS;
    // Only 16- and 32-bit index formats are accepted, and the buffer must hold at least one index.
    // A length of 2 with INDEX32 is therefore rejected.
    if (sharedHandle || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
        || length < (format == D3DFMT_INDEX32 ? 4u : 2u) || pool > D3DPOOL_SCRATCH || (usage & ~known)
        || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_DEFAULT && ShortOfRoom())
        return D3DERR_OUTOFVIDEOMEMORY;
    try {
        *buffer = new IndexBuffer9(this, length, usage, format, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT Device9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
    D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL, IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The two unnamed parameters are ignored. Multisampling is refused, and the size is limited by
    // the texture caps.
    if (sharedHandle || width == 0 || height == 0 || width > m_caps.MaxTextureWidth
        || height > m_caps.MaxTextureHeight || multiSample != D3DMULTISAMPLE_NONE
        || !RendererSupports(format, kUseDepthStencil))
        return D3DERR_INVALIDCALL;
    // Depth-stencil surfaces always live in the DEFAULT pool, so the reserve check applies
    // unconditionally.
    if (ShortOfRoom())
        return D3DERR_OUTOFVIDEOMEMORY;
    Surface9* created = nullptr;
    try {
        created = new Surface9(this, Surface9::Role::DepthStencil, DeviceChild::Kind::Standalone, width,
            height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, D3DMULTISAMPLE_NONE);
        // A surface that cannot be prepared as a target is released, so nothing leaks and the
        // caller gets null.
        if (const HRESULT prepared = PrepareTarget(created); FAILED(prepared)) {
            created->Release();
            return prepared;
        }
    } catch (const std::bad_alloc&) {
        if (created)
            created->Release();
        return E_OUTOFMEMORY;
    }
    *surface = created;
    return D3D_OK;
}

HRESULT Device9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
    IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // FindFormat can return null for an unknown format, and the checks below reject that before
    // info is dereferenced.
    const FormatInfo* info = FindFormat(format);
    // Rejects MANAGED, unknown formats, formats with neither a per-pixel nor a per-block size, and
    // depth formats.
    if (sharedHandle || width == 0 || height == 0 || pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH
        || !info || (info->bytesPerPixel == 0 && info->blockBytes == 0) || info->depthBits > 0)
        return D3DERR_INVALIDCALL;
    // Scratch surfaces live in memory only: any size. The others may go to the GPU.
    if (pool != D3DPOOL_SCRATCH
        && (width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight
            || !RendererSupports(format, kUseTexture)))
        return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_DEFAULT && ShortOfRoom())
        return D3DERR_OUTOFVIDEOMEMORY;
    try {
        *surface = new Surface9(this, Surface9::Role::Offscreen, DeviceChild::Kind::Standalone, width, height,
            format, pool, 0, D3DMULTISAMPLE_NONE);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// ----- targets

HRESULT Device9::SetRenderTarget(DWORD index, IDirect3DSurface9* target)
{
    auto* surface = static_cast<Surface9*>(target);
    // Slots other than 0 may be cleared with null, but slot 0 must always hold a surface.
    if (index >= m_caps.NumSimultaneousRTs || (index == 0 && !surface))
        return D3DERR_INVALIDCALL;
    // Only render-target surfaces created by this device can be bound.
    if (surface && (surface->OwnerDevice() != this || !surface->IsRenderTarget()))
        return D3DERR_INVALIDCALL;
    Rebind(m_state.renderTargets[index], surface);
    // Binding target 0 resets the viewport to cover the whole surface. An 800x600 surface gives
    // {0, 0, 800, 600, 0, 1}.
    if (index == 0)
        m_state.viewport = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT Device9::GetRenderTarget(DWORD index, IDirect3DSurface9** target)
{
    if (!target)
        return D3DERR_INVALIDCALL;
    *target = nullptr;
    // An index out of range is invalid, while an empty slot in range returns D3DERR_NOTFOUND with
    // the output still null.
    if (index >= m_caps.NumSimultaneousRTs)
        return D3DERR_INVALIDCALL;
    Surface9* surface = m_state.renderTargets[index];
    if (!surface)
        return D3DERR_NOTFOUND;
    // The caller receives its own reference and must release it.
    surface->AddRef();
    *target = surface;
    return D3D_OK;
}

HRESULT Device9::SetDepthStencilSurface(IDirect3DSurface9* depthStencil)
{
    auto* surface = static_cast<Surface9*>(depthStencil);
    // Null unbinds depth-stencil; any other surface must be this device's depth-stencil surface.
    if (surface && (surface->OwnerDevice() != this || !surface->IsDepthStencil()))
        return D3DERR_INVALIDCALL;
    Rebind(m_state.depthStencil, surface);
    return D3D_OK;
}

HRESULT Device9::GetDepthStencilSurface(IDirect3DSurface9** depthStencil)
{
    if (!depthStencil)
        return D3DERR_INVALIDCALL;
    *depthStencil = m_state.depthStencil;
    if (!m_state.depthStencil)
        return D3DERR_NOTFOUND;
    m_state.depthStencil->AddRef();
    return D3D_OK;
}

// ----- scenes and clearing

HRESULT Device9::BeginScene()
{
    // Scenes do not nest: a second BeginScene without an EndScene fails. The flag set here is what
    // DrawChecks tests.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device9::EndScene()
{
    // EndScene without an open scene fails. Clear never looks at this flag.
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT Device9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // A nonzero count needs rects, and flags must hold at least one of the three clear bits and no
    // other bits.
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))
        || flags == 0)
        return D3DERR_INVALIDCALL;
    // Clearing depth or stencil needs a bound depth-stencil surface, and clearing stencil also
    // needs a format with stencil bits.
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
        const Surface9* depth = m_state.depthStencil;
        if (!depth)
            return D3DERR_INVALIDCALL;
        if ((flags & D3DCLEAR_STENCIL) && FindFormat(depth->Format())->stencilBits == 0)
            return D3DERR_INVALIDCALL;
    }
    // While the renderer is short of room, the clear is dropped but the call still reports
    // success.
    if (LoseWhenShortOfRoom())
        return D3D_OK;
    // With no backend there is nothing to clear, and the call still succeeds.
    if (RenderBackend* gpu = Gpu()) {
        ClearRequest request;
        // Null rects forces a count of 0, whatever count was passed.
        request.count = rects ? count : 0;
        request.rects = rects;
        request.flags = flags;
        request.color = color;
        // Depth is clamped into [0, 1]: 1.5 becomes 1.0 and -0.2 becomes 0.0.
        request.z = std::clamp(z, 0.0f, 1.0f);
        request.stencil = stencil;
        // Counted as a clear, not a draw, before the request is handed to the backend.
        CountTargetUse(false);
        gpu->Clear(m_state, request);
    }
    return D3D_OK;
}

// ----- draws

HRESULT Device9::DrawChecks() const
{
    // Drawing belongs between BeginScene and EndScene, with a vertex format.
    if (!m_inScene || !m_state.declaration)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device9::SubmitDraw(DrawRequest& request)
{
    // Shared by all four draws after their checks pass. A draw dropped for lack of room still
    // returns D3D_OK.
    if (LoseWhenShortOfRoom())
        return D3D_OK;
    if (RenderBackend* gpu = Gpu()) {
        CountTargetUse(true);
        gpu->Draw(m_state, m_program, request);
    }
    return D3D_OK;
}

void Device9::CountTargetUse(bool draw)
{
    // Every call bumps one counter. The color target slots plus the depth surface then form one
    // array, and a switch is counted only when that array differs from the one seen last. Changing
    // only the depth surface between two draws therefore counts one switch.
    ++(draw ? m_counters.draws : m_counters.clears);
    std::array<const Surface9*, kRenderTargets + 1> targets;
    std::copy(std::begin(m_state.renderTargets), std::end(m_state.renderTargets), targets.begin());
    targets[kRenderTargets] = m_state.depthStencil;
    if (targets != m_lastTargets) {
        ++m_counters.targetSwitches;
        m_lastTargets = targets;
    }
}

HRESULT Device9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    if (HRESULT hr = DrawChecks(); FAILED(hr))
        return hr;
    // For an invalid type, count is 0, but ValidType returns before that value is used.
    const UINT count = VerticesFor(type, primitiveCount);
    if (!ValidType(type))
        return D3DERR_INVALIDCALL;
    // Zero primitives pass validation and succeed without submitting anything.
    if (primitiveCount == 0)
        return D3D_OK;
    // The streams must hold every vertex up to startVertex + count. For example, startVertex 10
    // with 2 listed triangles (count 6) needs 16 vertices. The sum is widened to 64 bits.
    if (!StreamsHold(m_state, m_state.declaration->Layout(),
            static_cast<unsigned long long>(startVertex) + count, false))
        return D3DERR_INVALIDCALL;
    DrawRequest request;
    request.type = type;
    request.count = count;
    request.startVertex = startVertex;
    return SubmitDraw(request);
}

HRESULT Device9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
    UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    if (HRESULT hr = DrawChecks(); FAILED(hr))
        return hr;
    const UINT count = VerticesFor(type, primitiveCount);
    // An indexed draw needs a bound index buffer.
    if ((!ValidType(type)) || !m_state.indices)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    IndexBuffer9& indices = *m_state.indices;
    const UINT indexSize = indices.IndexSize();
    // The byte range of the indices read must fit the buffer. A 16-bit buffer with startIndex 100
    // and 10 listed triangles (30 indices) needs 260 bytes.
    if ((static_cast<unsigned long long>(startIndex) + count) * indexSize > indices.store.Size())
        return D3DERR_INVALIDCALL;
    // Every vertex an index reaches must be in the streams: the GPU never reads past a buffer.
    const long long highest
        = static_cast<long long>(baseVertexIndex) + m_state.indices->HighestIndex(startIndex, count);
    // With base -5 and minVertexIndex 3, lowest is -2 and the draw is rejected. The numVertices
    // value is not compared with the indices and is passed along as given.
    const long long lowest = static_cast<long long>(baseVertexIndex) + minVertexIndex;
    if (lowest < 0 || highest < 0
        || !StreamsHold(
            m_state, m_state.declaration->Layout(), static_cast<unsigned long long>(highest) + 1, false))
        return D3DERR_INVALIDCALL;
    DrawRequest request;
    request.type = type;
    request.count = count;
    request.indexed = true;
    request.baseVertex = baseVertexIndex;
    request.startIndex = startIndex;
    request.minIndex = minVertexIndex;
    request.numVertices = numVertices;
    return SubmitDraw(request);
}

HRESULT Device9::DrawPrimitiveUP(
    D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (HRESULT hr = DrawChecks(); FAILED(hr))
        return hr;
    const UINT count = VerticesFor(type, primitiveCount);
    if ((!ValidType(type)) || !vertices || stride == 0)
        return D3DERR_INVALIDCALL;
    // Stream 0 is given up after a draw from client memory.
    Rebind<VertexBuffer9>(m_state.streams[0].buffer, nullptr);
    m_state.streams[0].offset = m_state.streams[0].stride = 0;
    if (primitiveCount == 0)
        return D3D_OK;
    // Only the buffer-backed streams are checked, for count vertices; stream 0 is skipped because
    // it is the client array.
    if (!StreamsHold(m_state, m_state.declaration->Layout(), count, true))
        return D3DERR_INVALIDCALL;
    DrawRequest request;
    request.type = type;
    request.count = count;
    request.userVertices = vertices;
    // The client array must span count vertices. Three listed triangles (9 vertices) at stride 20
    // give 180 bytes.
    request.userVertexBytes = count * stride;
    request.userStride = stride;
    return SubmitDraw(request);
}

HRESULT Device9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
    UINT primitiveCount, const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride)
{
    if (HRESULT hr = DrawChecks(); FAILED(hr))
        return hr;
    const UINT count = VerticesFor(type, primitiveCount);
    if ((!ValidType(type)) || !indices || !vertices || stride == 0
        || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // An indexed UP draw also gives up the bound index buffer, besides stream 0.
    Rebind<VertexBuffer9>(m_state.streams[0].buffer, nullptr);
    m_state.streams[0].offset = m_state.streams[0].stride = 0;
    Rebind<IndexBuffer9>(m_state.indices, nullptr);
    if (primitiveCount == 0)
        return D3D_OK;
    const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // Every index must fall below minVertexIndex + numVertices. With min 0 and 4 vertices, the
    // indices {0, 1, 2, 2, 3, 0} pass, but any index of 4 fails.
    const unsigned long long vertexCount = static_cast<unsigned long long>(minVertexIndex) + numVertices;
    // MaxIndex reads count indices from the client pointer, so that memory must hold them.
    if (MaxIndex(indices, indexSize, 0, count) >= vertexCount
        || !StreamsHold(m_state, m_state.declaration->Layout(), vertexCount, true))
        return D3DERR_INVALIDCALL;
    DrawRequest request;
    request.type = type;
    request.count = count;
    request.indexed = true;
    request.minIndex = minVertexIndex;
    request.numVertices = numVertices;
    request.userVertices = vertices;
    // The byte span starts at vertex 0, not at minVertexIndex. Min 2 with 4 vertices at stride 16
    // gives 6 * 16 = 96 bytes.
    request.userVertexBytes = static_cast<UINT>(vertexCount * stride);
    request.userStride = stride;
    request.userIndices = indices;
    request.userIndexSize = indexSize;
    return SubmitDraw(request);
}

// ----- copies

HRESULT Device9::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
    const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    auto* from = static_cast<Surface9*>(source);
    auto* to = static_cast<Surface9*>(dest);
    // Both surfaces must belong to this device and must be distinct; copying a surface onto itself
    // is refused.
    if (!from || !to || from == to || from->OwnerDevice() != this || to->OwnerDevice() != this)
        return D3DERR_INVALIDCALL;
    // Only no filtering, point filtering and linear filtering are accepted.
    if (filter != D3DTEXF_NONE && filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    // From a target or a DEFAULT-pool surface to a target; no depth, no locked surfaces.
    if (!to->IsRenderTarget() || from->Pool() != D3DPOOL_DEFAULT || from->IsDepthStencil()
        || from->IsLocked())
        return D3DERR_INVALIDCALL;
    // Builds a missing rectangle from the whole surface.
    auto whole = [](const Surface9* s) {
        return RECT {0, 0, static_cast<LONG>(s->Width()), static_cast<LONG>(s->Height())};
    };
    const RECT src = sourceRect ? *sourceRect : whole(from);
    const RECT dst = destRect ? *destRect : whole(to);
    // A rectangle must be non-empty, start at or after 0, and end within the surface. On a 640x480
    // surface, {0, 0, 640, 480} passes and {600, 0, 700, 10} fails. Because left >= 0 and left <
    // right, right is positive before its unsigned cast.
    auto inside = [](const RECT& r, const Surface9* s) {
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom
            && static_cast<UINT>(r.right) <= s->Width() && static_cast<UINT>(r.bottom) <= s->Height();
    };
    if (!inside(src, from) || !inside(dst, to))
        return D3DERR_INVALIDCALL;
    // LeaveTargets runs before the backend copy, and the backend's result is returned. With no
    // backend, the call succeeds without copying anything.
    if (RenderBackend* gpu = Gpu()) {
        LeaveTargets();
        return gpu->StretchRect(from, src, to, dst, filter);
    }
    return D3D_OK;
}

} // namespace platform::d3d9
