#pragma once
// IDirect3DVertexDeclaration9. The device makes one for each FVF code it is given (contained in
// the device); the caller makes others with CreateVertexDeclaration.

#include "platform/d3d9/DeviceChild.h"
#include "platform/d3d9/VertexLayout.h"

namespace platform::d3d9 {

class VertexDeclaration9 final : public DeviceChild, public IDirect3DVertexDeclaration9 {
public:
    VertexDeclaration9(Device9* device, Kind kind, VertexLayout layout, DWORD fvf);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddPublicRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleasePublicRef(); }
    // IDirect3DVertexDeclaration9
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override { return GetDeviceImpl(device); }
    HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    bool BlocksReset() const override { return false; }
    std::string Describe() const override;

    const VertexLayout& Layout() const { return m_layout; }
    DWORD Fvf() const { return m_fvf; }
    // A number no other declaration of the process has, for backends' caches.
    unsigned long long Serial() const { return m_serial; }

private:
    VertexLayout m_layout;
    DWORD m_fvf;
    unsigned long long m_serial;
};

} // namespace platform::d3d9
