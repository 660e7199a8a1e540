/*
 * Implements the IDirect3D9 entry object: it answers adapter, mode and format queries and creates
 * devices. The adapter list is enumerated once when the object is made, while the current desktop
 * mode is read through CurrentDesktopMode on each call. The Check methods, GetDeviceCaps and
 * CreateDevice first validate the adapter index through Adapter, then require an available device
 * type, then ask FormatSupports and RendererSupports. Bad arguments give D3DERR_INVALIDCALL and
 * unsupported combinations give D3DERR_NOTAVAILABLE. Direct3DCreate9 opens video, installs the
 * window presenter and returns the object holding one reference.
 */
#include "platform/d3d9/Direct3D9.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3d9/DeviceCaps.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/backend/RenderBackend.h"
#include "platform/d3d9/gl/GlPresenter.h"

#include <cstdio>
#include <cstring>

namespace platform::d3d9 {

namespace {

// The back-buffer formats that go with a full-screen adapter format (same colour bits).
bool FullScreenPair(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat)
{
    // X8R8G8B8 takes itself or A8R8G8B8, and X1R5G5B5 takes itself or A1R5G5B5. R5G6B5 and
    // A2R10G10B10 match only themselves, and any other adapter format pairs with nothing.
    switch (adapterFormat) {
    case D3DFMT_X8R8G8B8:
        return backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8;
    case D3DFMT_X1R5G5B5:
        return backBufferFormat == D3DFMT_X1R5G5B5 || backBufferFormat == D3DFMT_A1R5G5B5;
    case D3DFMT_R5G6B5:
    case D3DFMT_A2R10G10B10:
        return backBufferFormat == adapterFormat;
    default:
        return false;
    }
}

} // namespace

// Enumerating here fixes the adapter and mode lists for the object's life, so counts and indices
// handed out stay consistent between calls.
Direct3D9::Direct3D9() : m_adapters(EnumerateAdapters()) { }

HRESULT Direct3D9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Only IUnknown and IDirect3D9 are offered. For any other IID the out pointer is cleared, as
    // COM requires.
    if (riid == IID_IUnknown || riid == IID_IDirect3D9) {
        AddRef();
        *object = static_cast<IDirect3D9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Direct3D9::AddRef()
{
    return ++m_refs;
}

ULONG Direct3D9::Release()
{
    // A release with no references left returns 0 without deleting a second time.
    if (m_refs == 0)
        return 0;
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

bool Direct3D9::DeviceTypeAvailable(D3DDEVTYPE type)
{
    // HAL and REF both pass, but only when a renderer could be queried. Callers that dereference
    // QueryRenderer rely on this check having passed.
    return (type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF) && QueryRenderer() != nullptr;
}

bool Direct3D9::OffersMode(UINT adapter, UINT width, UINT height, D3DFORMAT format, UINT refresh) const
{
    const AdapterInfo* info = Adapter(adapter);
    if (!info)
        return false;
    // A refresh of 0 matches any rate.
    for (const D3DDISPLAYMODE& mode : info->modes) {
        if (mode.Width == width && mode.Height == height && mode.Format == format
            && (refresh == 0 || mode.RefreshRate == refresh))
            return true;
    }
    // The desktop's mode is always one, also after the screen changed size under the program.
    const D3DDISPLAYMODE desktop = CurrentDesktopMode(*info);
    return desktop.Width == width && desktop.Height == height && desktop.Format == format
        && (refresh == 0 || desktop.RefreshRate == refresh);
}

UINT Direct3D9::GetAdapterCount()
{
    return static_cast<UINT>(m_adapters.size());
}

HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier)
{
    const AdapterInfo* info = Adapter(adapter);
    // Any flag other than D3DENUM_WHQL_LEVEL makes the call invalid.
    if (!info || !identifier || (flags & ~D3DENUM_WHQL_LEVEL))
        return D3DERR_INVALIDCALL;
    // Zeroed first, so every field not filled below, such as the vendor and device ids, reads 0.
    std::memset(identifier, 0, sizeof *identifier);
    const RendererInfo* renderer = QueryRenderer();
    // Without a renderer the description still gets a fixed text, and the driver name stays empty.
    const std::string description = renderer ? renderer->description : "no renderer";
    const std::string driver = renderer ? renderer->driver : "";
    // snprintf with "%s" truncates to the fixed arrays and always terminates them.
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", description.c_str());
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", driver.c_str());
    // Names are numbered from 1, so adapter 0 is DISPLAY1.
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "\\\\.\\DISPLAY%u", adapter + 1);
    // Only the first field varies, by the adapter index, so each adapter gets a distinct
    // identifier that stays the same between runs.
    identifier->DeviceIdentifier
        = {0x9d3b7c40u + adapter, 0x2e51, 0x4f0a, {0x8b, 0x6c, 0x51, 0x0e, 0x7d, 0x93, 0x24, 0xa8}};
    // The level is reported only when the caller asked for it.
    identifier->WHQLLevel = (flags & D3DENUM_WHQL_LEVEL) ? 1 : 0;
    return D3D_OK;
}

UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    const AdapterInfo* info = Adapter(adapter);
    if (!info)
        return 0;
    UINT count = 0;
    for (const D3DDISPLAYMODE& mode : info->modes)
        count += mode.Format == format ? 1 : 0;
    return count;
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* displayMode)
{
    const AdapterInfo* info = Adapter(adapter);
    if (!info || !displayMode)
        return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& mode : info->modes) {
        if (mode.Format != format)
            continue;
        // The index counts only modes of the requested format. With modes [A, B, A] and format A,
        // index 1 returns the third entry. An index past the last match falls through to
        // D3DERR_INVALIDCALL.
        if (index-- == 0) {
            *displayMode = mode;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    const AdapterInfo* info = Adapter(adapter);
    if (!info || !mode)
        return D3DERR_INVALIDCALL;
    *mode = CurrentDesktopMode(*info);
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceType(
    UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, BOOL windowed)
{
    const AdapterInfo* info = Adapter(adapter);
    if (!info)
        return D3DERR_INVALIDCALL;
    if (!DeviceTypeAvailable(type))
        return D3DERR_NOTAVAILABLE;
    // The adapter format must be usable for display and have at least one listed mode.
    if (!FormatSupports(adapterFormat, kUseDisplay) || GetAdapterModeCount(adapter, adapterFormat) == 0)
        return D3DERR_NOTAVAILABLE;
    if (windowed) {
        // The back buffer is drawn into the desktop, whose format it need not share.
        if (adapterFormat != CurrentDesktopMode(*info).Format)
            return D3DERR_NOTAVAILABLE;
        // D3DFMT_UNKNOWN asks for the desktop's format, so it passes without a renderer check.
        if (backBufferFormat == D3DFMT_UNKNOWN)
            return D3D_OK;
        return RendererSupports(backBufferFormat, kUseBackBuffer) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Full-screen needs a matching colour-bits pair and a renderer that can present the back
    // buffer format.
    return FullScreenPair(adapterFormat, backBufferFormat)
            && RendererSupports(backBufferFormat, kUseBackBuffer)
        ? D3D_OK
        : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
    D3DRESOURCETYPE resourceType, D3DFORMAT format)
{
    if (!Adapter(adapter))
        return D3DERR_INVALIDCALL;
    if (!DeviceTypeAvailable(type))
        return D3DERR_NOTAVAILABLE;
    if (!FormatSupports(adapterFormat, kUseDisplay))
        return D3DERR_NOTAVAILABLE;
    // uses collects the renderer capabilities the resource needs. A plain surface leaves it 0, so
    // only the blending query can add to it.
    unsigned uses = 0;
    switch (resourceType) {
    case D3DRTYPE_SURFACE:
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            uses |= kUseDepthStencil;
        else if (usage & D3DUSAGE_RENDERTARGET)
            uses |= kUseRenderTarget;
        else {
            // An off-screen plain surface only needs a known format with a size per pixel or per
            // compressed block.
            const FormatInfo* info = FindFormat(format);
            if (!info || (info->bytesPerPixel == 0 && info->blockBytes == 0))
                return D3DERR_NOTAVAILABLE;
        }
        break;
    case D3DRTYPE_TEXTURE:
        // Depth textures and automatic mipmap generation are never offered.
        if (usage & (D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP))
            return D3DERR_NOTAVAILABLE;
        uses |= kUseTexture;
        if (usage & D3DUSAGE_RENDERTARGET)
            uses |= kUseRenderTarget;
        break;
    case D3DRTYPE_VERTEXBUFFER:
        // Vertex buffers have no pixel format, so only D3DFMT_VERTEXDATA is accepted.
        return format == D3DFMT_VERTEXDATA ? D3D_OK : D3DERR_NOTAVAILABLE;
    case D3DRTYPE_INDEXBUFFER:
        // Index formats are judged by the format table alone, without asking the renderer.
        return FormatSupports(format, kUseVertexIndex) ? D3D_OK : D3DERR_NOTAVAILABLE;
    default:
        return D3DERR_NOTAVAILABLE;
    }
    // Blending after the pixel shader is asked of the renderer only when the caller queries it.
    if (usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)
        uses |= kUseBlending;
    return RendererSupports(format, uses) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
    BOOL windowed, D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    // Cleared before any check, so every failure leaves 0 quality levels.
    if (qualityLevels)
        *qualityLevels = 0;
    // Values beyond 16 samples are outside the enumeration, so they are an invalid call rather
    // than merely unsupported.
    if (!Adapter(adapter) || multiSample > D3DMULTISAMPLE_16_SAMPLES)
        return D3DERR_INVALIDCALL;
    if (!DeviceTypeAvailable(type))
        return D3DERR_NOTAVAILABLE;
    // The format must work either as a render target or as a depth buffer.
    if (!RendererSupports(surfaceFormat, kUseRenderTarget)
        && !RendererSupports(surfaceFormat, kUseDepthStencil))
        return D3DERR_NOTAVAILABLE;
    // Back buffers and targets are single-sampled.
    if (multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    // Success reports one quality level, the single-sampled one.
    if (qualityLevels)
        *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
    D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (!Adapter(adapter))
        return D3DERR_INVALIDCALL;
    if (!DeviceTypeAvailable(type))
        return D3DERR_NOTAVAILABLE;
    // Each format is checked only for its own role, and passing all three gives D3D_OK.
    if (!FormatSupports(adapterFormat, kUseDisplay) || !RendererSupports(renderTargetFormat, kUseRenderTarget)
        || !RendererSupports(depthStencilFormat, kUseDepthStencil))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (!Adapter(adapter) || !caps)
        return D3DERR_INVALIDCALL;
    if (!DeviceTypeAvailable(type))
        return D3DERR_NOTAVAILABLE;
    // QueryRenderer cannot return null here, because DeviceTypeAvailable has just required a
    // renderer.
    FillCaps(*QueryRenderer(), type, adapter, caps);
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
    D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    // Cleared first, so the caller sees null whenever one of the checks below fails.
    if (device)
        *device = nullptr;
    if (!Adapter(adapter) || !params || !device)
        return D3DERR_INVALIDCALL;
    if (!DeviceTypeAvailable(type))
        return D3DERR_NOTAVAILABLE;
    // Device9::Create receives this object as its parent along with the caller's arguments.
    return Device9::Create(this, adapter, type, focusWindow, behaviorFlags, params, device);
}

} // namespace platform::d3d9

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion)
{
    using namespace platform::d3d9;
    // Only the exact SDK version of the headers is accepted, and nothing is created when video
    // cannot be opened.
    if (sdkVersion != D3D_SDK_VERSION || !OpenVideo())
        return nullptr;
    // The presenter is installed before the object is returned.
    InstallWindowPresenter();
    // The new object starts with one reference, which the caller owns.
    return new Direct3D9();
}
