/*
 * Creates 2D textures after checking their arguments the way CreateTexture does, builds one
 * Surface9 per level at halved sizes, and answers the texture's COM calls. Calls that name a level
 * are forwarded to that level's surface. Create is the only way to make one, since the constructor
 * is private, and every level-indexed method checks the level before indexing m_levels.
 */
#include "platform/d3d9/Texture9.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/PoolName.h"

#include <algorithm>

namespace platform::d3d9 {

namespace {

// Counts the levels from the larger side down to 1, halving with truncation. 256 x 64 gives 256,
// 128, ..., 2, 1, which is 9 levels; 100 gives 100, 50, 25, 12, 6, 3, 1, which is 7.
UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

} // namespace

HRESULT Texture9::Create(Device9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
    D3DPOOL pool, Texture9** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const D3DCAPS9& caps = device->Caps();
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // Rejects pool values past the last D3DPOOL enumerator.
    if (pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    const DWORD known
        = D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;
    if (usage & ~known)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC)))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // Scratch textures skip the renderer check. They need a format the format table knows, with a
    // nonzero pixel or block size, and no usage flags.
    if (pool == D3DPOOL_SCRATCH) {
        const FormatInfo* info = FindFormat(format);
        if (!info || (info->bytesPerPixel == 0 && info->blockBytes == 0) || usage != 0)
            return D3DERR_INVALIDCALL;
    } else {
        const unsigned use = (usage & D3DUSAGE_RENDERTARGET) ? (kUseTexture | kUseRenderTarget) : kUseTexture;
        if (!RendererSupports(format, use))
            return D3DERR_INVALIDCALL;
    }
    const UINT chain = FullChain(width, height);
    // FullChain returns at least 1, so levels is never 0 after this. m_levels is therefore never
    // empty, and Describe may read its front.
    if (levels == 0)
        levels = chain;
    if (levels > chain)
        return D3DERR_INVALIDCALL;
    *texture = new Texture9(device, width, height, levels, usage, format, pool);
    return D3D_OK;
}

Texture9::Texture9(
    Device9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, pool), m_format(format), m_usage(usage)
{
    // Each level halves both sides but never goes below 1: level 7 of 256 x 64 is 2 x 1.
    for (UINT level = 0; level < levels; ++level) {
        m_levels.push_back(std::make_unique<Surface9>(
            this, level, std::max(width >> level, 1u), std::max(height >> level, 1u)));
    }
}

Texture9::~Texture9() = default;

HRESULT Texture9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DBaseTexture9
        || riid == IID_IDirect3DTexture9) {
        // All four interfaces are bases of IDirect3DTexture9, so one pointer serves each. The
        // reference is taken before the pointer is returned.
        AddRef();
        *object = static_cast<IDirect3DTexture9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT Texture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= LevelCount())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->GetDesc(desc);
}

HRESULT Texture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= LevelCount())
        return D3DERR_INVALIDCALL;
    // The reference taken here belongs to the caller, who gives it up through the surface's
    // Release.
    m_levels[level]->AddRef();
    *surface = m_levels[level].get();
    return D3D_OK;
}

HRESULT Texture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= LevelCount())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->LockRect(locked, rect, flags);
}

HRESULT Texture9::UnlockRect(UINT level)
{
    if (level >= LevelCount())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->UnlockRect();
}

std::string Texture9::Describe() const
{
    const Surface9& top = *m_levels.front();
    return std::string(IsRenderTarget() ? "render-target texture " : "texture ") + std::to_string(top.Width())
        + "x" + std::to_string(top.Height()) + " " + FormatName(m_format) + " " + PoolName(Pool()) + ", "
        + std::to_string(LevelCount()) + (LevelCount() == 1 ? " level" : " levels");
}

} // namespace platform::d3d9
