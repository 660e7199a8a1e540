/*
 * Declares the Direct3D9 object that Direct3DCreate9 returns: the IUnknown and IDirect3D9 methods,
 * plus helpers that look up adapters, modes and device types. It owns the enumerated adapter list
 * and a reference count that starts at 1. Because the destructor is private, it is only deleted
 * through Release.
 */
#pragma once
// IDirect3D9: the adapters (SDL displays), their modes, what they support, and devices.

#include "platform/d3d9/AdapterList.h"

#include <d3d9.h>

#include <vector>

namespace platform::d3d9 {

class Direct3D9 final : public IDirect3D9 {
public:
    Direct3D9();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDirect3D9
    UINT STDMETHODCALLTYPE GetAdapterCount() override;
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(
        UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(
        UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
        D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
        DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type,
        D3DFORMAT surfaceFormat, BOOL windowed, D3DMULTISAMPLE_TYPE multiSample,
        DWORD* qualityLevels) override;
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
        D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow,
        DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

    // Each method shown that takes an adapter index goes through this lookup. An index at or past
    // the count gives null.
    const AdapterInfo* Adapter(UINT adapter) const
    {
        return adapter < m_adapters.size() ? &m_adapters[adapter] : nullptr;
    }
    // Whether the adapter offers a full-screen mode of this size and format (refresh 0 = any).
    bool OffersMode(UINT adapter, UINT width, UINT height, D3DFORMAT format, UINT refresh) const;
    // The device types that can be made (HAL and REF; both draw through the same renderer).
    static bool DeviceTypeAvailable(D3DDEVTYPE type);

private:
    // Private, so the object is only destroyed when Release drops the last reference.
    ~Direct3D9() = default;

    // Starts at 1 for the reference that Direct3DCreate9 hands out.
    ULONG m_refs = 1;
    // Filled once by the constructor; adapter numbers are indices into it.
    std::vector<AdapterInfo> m_adapters;
};

} // namespace platform::d3d9
