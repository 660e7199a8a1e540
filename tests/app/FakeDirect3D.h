/*
 * Declares the table types that drive FakeDirect3D, and the fake itself. A test fills FakeAdapter
 * entries, relying on the defaults for anything it leaves alone. It then passes the vector to the
 * constructor, which moves it in, and the table stays fixed from then on. Reference counting is a
 * bare counter that starts at 1 and never frees the object, so ownership stays with whoever made
 * it.
 */
#pragma once
// A Direct3D object described by a small table of adapters, for the enumeration and the settings
// search: display modes, the device types each adapter offers, the depth formats and multisample
// types it takes.

#include <d3d9.h>

#include <set>
#include <utility>
#include <vector>

namespace tmtest {

// One device type an adapter offers, carrying the values GetDeviceCaps copies out; by default a
// HAL device with hardware transform and lighting.
struct FakeDevice {
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    DWORD devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    DWORD presentationIntervals
        = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_IMMEDIATE;
    DWORD vertexShaderVersion = 0xFFFE0300; // 3.0
};

// Defaults: a 1024x768 60 Hz X8R8G8B8 desktop, one default device, D24S8 and D16 depth, no
// multisampling and three texture formats. modes starts empty, so a test must fill it or
// CheckDeviceType refuses every adapter format.
struct FakeAdapter {
    D3DDISPLAYMODE desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> modes;
    std::vector<FakeDevice> devices = {FakeDevice()};
    std::set<D3DFORMAT> depthFormats = {D3DFMT_D24S8, D3DFMT_D16};
    std::set<D3DMULTISAMPLE_TYPE> multisampleTypes = {D3DMULTISAMPLE_NONE};
    // Multisample types a depth format cannot take.
    std::set<std::pair<D3DFORMAT, D3DMULTISAMPLE_TYPE>> depthConflicts;
    std::set<D3DFORMAT> textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
};

class FakeDirect3D : public IDirect3D9 {
public:
    // Adapter ordinals are positions in this vector.
    explicit FakeDirect3D(std::vector<FakeAdapter> adapters) : m_adapters(std::move(adapters)) { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }

    UINT STDMETHODCALLTYPE GetAdapterCount() override { return static_cast<UINT>(m_adapters.size()); }
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(
        UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(
        UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) override;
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
    HRESULT STDMETHODCALLTYPE CreateDevice(
        UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9** device) override;

private:
    // Private lookups that return null for an ordinal past the table or for a type the adapter
    // lacks.
    const FakeAdapter* Adapter(UINT adapter) const;
    const FakeDevice* Device(UINT adapter, D3DDEVTYPE type) const;

    std::vector<FakeAdapter> m_adapters;
    // Starts at 1 for the creator's reference; Release only decrements it.
    ULONG m_refs = 1;
};

} // namespace tmtest
