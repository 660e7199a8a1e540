/*
 * Implements a surface in one of four roles. One is a level of a Texture9, which takes the
 * texture's pool, format and usage and forwards its references and binds to it. The others are a
 * standalone back buffer, depth-stencil surface or off-screen plain surface. Memory is allocated
 * only for off-screen surfaces and for texture levels of memory-backed pools. LockRect hands out a
 * pointer into that memory, one lock at a time, and UnlockRect sets dirty after any lock that was
 * not read-only.
 */
#include "platform/d3d9/Surface9.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/PoolName.h"
#include "platform/d3d9/Texture9.h"

namespace platform::d3d9 {

namespace {

// Whether a texture of this pool and usage keeps its levels in memory (and may be locked).
bool TextureLevelHasMemory(D3DPOOL pool, DWORD usage)
{
    // Render-target and depth-stencil levels never get memory. Otherwise DEFAULT needs DYNAMIC, so
    // MANAGED with usage 0 has memory and DEFAULT with usage 0 does not.
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return false;
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

} // namespace

Surface9::Surface9(Texture9* container, UINT level, UINT width, UINT height)
    : DeviceChild(container->OwnerDevice(), container->Pool(), Kind::Contained), m_role(Role::TextureLevel),
      m_container(container), m_level(level), m_width(width), m_height(height), m_format(container->Format()),
      m_usage(container->Usage()), m_multiSample(D3DMULTISAMPLE_NONE)
{
    if (TextureLevelHasMemory(Pool(), m_usage))
        AllocateMemory();
}

Surface9::Surface9(Device9* device, Role role, Kind kind, UINT width, UINT height, D3DFORMAT format,
    D3DPOOL pool, DWORD usage, D3DMULTISAMPLE_TYPE multiSample)
    : DeviceChild(device, pool, kind), m_role(role), m_width(width), m_height(height), m_format(format),
      m_usage(usage), m_multiSample(multiSample)
{
    // Back buffers and depth-stencil surfaces get no memory here.
    if (role == Role::Offscreen)
        AllocateMemory();
}

Surface9::~Surface9() = default;

void Surface9::AllocateMemory()
{
    // The memory is zero-filled, pitch times rows. A 64x64 DXT1 level has 16 blocks of 8 bytes per
    // row (128 bytes), times 16 block rows, which is 2048 bytes.
    m_pitch = RowPitch(m_format, m_width);
    m_bits.assign(static_cast<size_t>(m_pitch) * RowCount(m_format, m_height), 0);
}

HRESULT Surface9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DSurface9) {
        AddRef();
        *object = static_cast<IDirect3DSurface9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT Surface9::GetContainer(REFIID riid, void** container)
{
    if (!container)
        return D3DERR_INVALIDCALL;
    if (m_container)
        return m_container->QueryInterface(riid, container);
    // A standalone surface gives the device as its container.
    return OwnerDevice()->QueryInterface(riid, container);
}

HRESULT Surface9::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = Pool();
    desc->MultiSampleType = m_multiSample;
    desc->MultiSampleQuality = 0;
    desc->Width = m_width;
    desc->Height = m_height;
    return D3D_OK;
}

HRESULT Surface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    // The outputs are cleared first, so every failure leaves them null and 0.
    locked->pBits = nullptr;
    locked->Pitch = 0;
    if (!HasMemory() || m_locked)
        return D3DERR_INVALIDCALL;
    UINT left = 0;
    UINT top = 0;
    if (rect) {
        // right and bottom are exclusive: the rectangle must be non-empty and lie inside the
        // surface.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom
            || static_cast<UINT>(rect->right) > m_width || static_cast<UINT>(rect->bottom) > m_height)
            return D3DERR_INVALIDCALL;
        left = static_cast<UINT>(rect->left);
        top = static_cast<UINT>(rect->top);
    }
    const FormatInfo* info = FindFormat(m_format);
    size_t offset;
    if (info->blockBytes) {
        if (left % 4 != 0 || top % 4 != 0)
            return D3DERR_INVALIDCALL;
        // Block formats lock from block corners. DXT1 with pitch 128 at (4, 8) starts 2 * 128 + 1
        // * 8 = 264 bytes in.
        offset = static_cast<size_t>(top / 4) * m_pitch + static_cast<size_t>(left / 4) * info->blockBytes;
    } else {
        // A8R8G8B8 with pitch 256 at (3, 2) starts 2 * 256 + 3 * 4 = 524 bytes in.
        offset = static_cast<size_t>(top) * m_pitch + static_cast<size_t>(left) * info->bytesPerPixel;
    }
    m_locked = true;
    m_lockReadOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->pBits = m_bits.data() + offset;
    locked->Pitch = static_cast<INT>(m_pitch);
    return D3D_OK;
}

HRESULT Surface9::UnlockRect()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    // Only a writing lock marks the surface dirty; a read-only lock leaves the flag as it was.
    if (!m_lockReadOnly)
        dirty = true;
    return D3D_OK;
}

bool Surface9::BlocksReset() const
{
    // Texture levels answer false here; standalone DEFAULT surfaces block Reset.
    return !IsContained() && Pool() == D3DPOOL_DEFAULT;
}

std::string Surface9::Describe() const
{
    std::string kind;
    switch (m_role) {
    case Role::TextureLevel:
        kind = "texture level " + std::to_string(m_level);
        break;
    case Role::BackBuffer:
        kind = "back buffer";
        break;
    case Role::DepthStencil:
        kind = "depth-stencil surface";
        break;
    case Role::Offscreen:
        kind = "off-screen plain surface";
        break;
    }
    return kind + " " + std::to_string(m_width) + "x" + std::to_string(m_height) + " " + FormatName(m_format)
        + " " + PoolName(Pool());
}

void Surface9::ContainerAddRef()
{
    // Holding a level keeps its texture alive, through the texture's public count.
    if (m_container)
        m_container->AddPublicRef();
    else
        DeviceChild::ContainerAddRef();
}

void Surface9::ContainerRelease()
{
    if (m_container)
        m_container->ReleasePublicRef();
    else
        DeviceChild::ContainerRelease();
}

void Surface9::OnFirstBind()
{
    // A level binds its texture on the level's first bind; a standalone surface does nothing here.
    if (m_container)
        m_container->AddBind();
}

void Surface9::OnLastBind()
{
    // The last bind of a level lets go of the texture; a standalone surface falls back to
    // DeviceChild's handling.
    if (m_container)
        m_container->ReleaseBind();
    else
        DeviceChild::OnLastBind();
}

} // namespace platform::d3d9
