/*
 * Declares the vertex buffer resource. Lock and Unlock go straight to the public BufferStore that
 * holds the bytes, while gpu holds a backend object for the buffer.
 */
#pragma once
// IDirect3DVertexBuffer9.

#include "platform/d3d9/BufferStore.h"
#include "platform/d3d9/DeviceChild.h"

namespace platform::d3d9 {

class VertexBuffer9 final : public DeviceChild, public IDirect3DVertexBuffer9 {
public:
    VertexBuffer9(Device9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddPublicRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleasePublicRef(); }
    // IDirect3DResource9
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override { return GetDeviceImpl(device); }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    // IDirect3DVertexBuffer9
    HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        // Offset, size and flag checks are all left to BufferStore::Lock.
        return store.Lock(offset, size, data, flags);
    }
    HRESULT STDMETHODCALLTYPE Unlock() override { return store.Unlock(); }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    std::string Describe() const override;
    DWORD Usage() const { return m_usage; }

    // Holds the buffer's bytes; its Size is the length given to the constructor.
    BufferStore store;
    std::unique_ptr<GpuObject> gpu;

private:
    DWORD m_usage;
    // Kept only so that GetDesc can report it.
    DWORD m_fvf;
};

} // namespace platform::d3d9
