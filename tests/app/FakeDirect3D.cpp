/*
 * Answers the IDirect3D9 queries made by adapter enumeration and a settings search, using the
 * FakeAdapter table given at construction. Adapter and Device are the shared lookups: an ordinal
 * past the table's end, or a device type the adapter lacks, yields null. Every query that reads an
 * entry checks that lookup first and returns D3DERR_INVALIDCALL, D3DERR_NOTAVAILABLE or a count of
 * 0. Mode queries filter the adapter's mode list by format in list order, so GetAdapterModeCount
 * and EnumAdapterModes agree on indices. QueryInterface and CreateDevice always fail, so no device
 * or other interface is ever handed out.
 */
#include "tests/app/FakeDirect3D.h"

#include <cstdio>

namespace tmtest {

namespace {

// Full screen: the back buffer has the adapter format's colour bits.
bool FullScreenPair(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat)
{
    // X8R8G8B8 and X1R5G5B5 adapters also accept the same layout with alpha bits in the back
    // buffer, so X8R8G8B8 passes with A8R8G8B8. Any other adapter format needs an identical back
    // buffer format, so R5G6B5 pairs only with R5G6B5.
    switch (adapterFormat) {
    case D3DFMT_X8R8G8B8:
        return backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8;
    case D3DFMT_X1R5G5B5:
        return backBufferFormat == D3DFMT_X1R5G5B5 || backBufferFormat == D3DFMT_A1R5G5B5;
    default:
        return backBufferFormat == adapterFormat;
    }
}

} // namespace

// No interface is offered; the out pointer is cleared so the caller gets null along with the
// failure.
HRESULT FakeDirect3D::QueryInterface(REFIID, void** object)
{
    *object = nullptr;
    return E_NOINTERFACE;
}

const FakeAdapter* FakeDirect3D::Adapter(UINT adapter) const
{
    // Bounds check on the ordinal: with two adapters, ordinal 2 gives null rather than reading
    // past the vector.
    return adapter < m_adapters.size() ? &m_adapters[adapter] : nullptr;
}

const FakeDevice* FakeDirect3D::Device(UINT adapter, D3DDEVTYPE type) const
{
    const FakeAdapter* info = Adapter(adapter);
    if (!info)
        return nullptr;
    // The first device of the requested type wins; a later entry of the same type is never
    // reached.
    for (const FakeDevice& device : info->devices) {
        if (device.type == type)
            return &device;
    }
    return nullptr;
}

HRESULT FakeDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (!Adapter(adapter))
        return D3DERR_INVALIDCALL;
    *identifier = {};
    // The description is built from the ordinal, so ordinal 1 gives "Fake adapter 1". snprintf
    // truncates to the array and terminates it, and every other field stays zero from the clear
    // above.
    std::snprintf(identifier->Description, sizeof(identifier->Description), "Fake adapter %u", adapter);
    return D3D_OK;
}

UINT FakeDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    // Counts only modes of the requested format; an unknown adapter gives 0 rather than an error,
    // so enumerating it simply finds nothing.
    UINT count = 0;
    if (const FakeAdapter* info = Adapter(adapter)) {
        for (const D3DDISPLAYMODE& mode : info->modes)
            count += mode.Format == format ? 1 : 0;
    }
    return count;
}

HRESULT FakeDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode)
{
    if (const FakeAdapter* info = Adapter(adapter)) {
        for (const D3DDISPLAYMODE& candidate : info->modes) {
            // index counts down only on matching modes, and post-decrement returns the match seen
            // while it was 0. With modes {800 X8, 1024 X8, 1024 R5G6B5}, X8 and index 1: the first
            // X8 drops index to 0, and the second X8 (1024) is returned.
            if (candidate.Format == format && index-- == 0) {
                *mode = candidate;
                return D3D_OK;
            }
        }
    }
    // An index or adapter out of range leaves *mode untouched.
    return D3DERR_INVALIDCALL;
}

HRESULT FakeDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    const FakeAdapter* info = Adapter(adapter);
    if (!info)
        return D3DERR_INVALIDCALL;
    *mode = info->desktop;
    return D3D_OK;
}

HRESULT FakeDirect3D::CheckDeviceType(
    UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, BOOL windowed)
{
    const FakeAdapter* info = Adapter(adapter);
    // The device check also guarantees info is non-null before it is read below; the adapter
    // format must appear in at least one mode.
    if (!Device(adapter, type) || GetAdapterModeCount(adapter, adapterFormat) == 0)
        return D3DERR_NOTAVAILABLE;
    // Windowed: the adapter format must equal the desktop format, and the back buffer format is
    // not consulted.
    if (windowed)
        return adapterFormat == info->desktop.Format ? D3D_OK : D3DERR_NOTAVAILABLE;
    return FullScreenPair(adapterFormat, backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D::CheckDeviceFormat(
    UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT format)
{
    const FakeAdapter* info = Adapter(adapter);
    if (!Device(adapter, type))
        return D3DERR_NOTAVAILABLE;
    // Depth-stencil usage is tested before resource type, so a depth query is answered from
    // depthFormats whatever resource it names. Only plain texture queries use textureFormats, and
    // every other resource type is refused.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return info->depthFormats.count(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resourceType == D3DRTYPE_TEXTURE)
        return info->textureFormats.count(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL,
    D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    const FakeAdapter* info = Adapter(adapter);
    // The type must be listed and the surface-format and type pair must be absent from
    // depthConflicts; the windowed flag is ignored. With the default table only
    // D3DMULTISAMPLE_NONE passes.
    if (!Device(adapter, type) || !info->multisampleTypes.count(multiSample)
        || info->depthConflicts.count({surfaceFormat, multiSample}))
        return D3DERR_NOTAVAILABLE;
    if (qualityLevels)
        *qualityLevels = multiSample == D3DMULTISAMPLE_NONE ? 1 : 2;
    return D3D_OK;
}

HRESULT FakeDirect3D::CheckDepthStencilMatch(
    UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, D3DFORMAT depth)
{
    const FakeAdapter* info = Adapter(adapter);
    // Device is tested first, so info is non-null when depthFormats is read; the adapter and
    // render target formats play no part.
    return Device(adapter, type) && info->depthFormats.count(depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    const FakeDevice* device = Device(adapter, type);
    if (!device)
        return D3DERR_NOTAVAILABLE;
    *caps = {};
    // Caps start zeroed, so only the type, ordinal and three device fields are set; any other cap
    // a caller reads is zero.
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->DevCaps = device->devCaps;
    caps->PresentationIntervals = device->presentationIntervals;
    caps->VertexShaderVersion = device->vertexShaderVersion;
    return D3D_OK;
}

HRESULT FakeDirect3D::CreateDevice(
    UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9** device)
{
    *device = nullptr;
    // Device creation always fails with *device cleared, so callers can reach only enumeration and
    // capability checks.
    return D3DERR_NOTAVAILABLE;
}

} // namespace tmtest
