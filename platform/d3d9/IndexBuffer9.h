#pragma once
// IDirect3DIndexBuffer9.

#include "platform/d3d9/BufferStore.h"
#include "platform/d3d9/DeviceChild.h"

namespace platform::d3d9 {

class IndexBuffer9 final : public DeviceChild, public IDirect3DIndexBuffer9 {
public:
    IndexBuffer9(Device9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddPublicRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleasePublicRef(); }
    // IDirect3DResource9
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override { return GetDeviceImpl(device); }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    // IDirect3DIndexBuffer9
    HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return store.Lock(offset, size, data, flags);
    }
    HRESULT STDMETHODCALLTYPE Unlock() override { return store.Unlock(); }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    std::string Describe() const override;
    D3DFORMAT Format() const { return m_format; }
    DWORD Usage() const { return m_usage; }
    UINT IndexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }
    // The highest of count indices from first (which must lie inside the buffer). Meshes draw the
    // same ranges frame after frame, so the answers for the last few ranges are kept until the
    // buffer is locked for writing.
    UINT HighestIndex(UINT first, UINT count);

    BufferStore store;
    std::unique_ptr<GpuObject> gpu;

private:
    struct RangeHighest {
        unsigned long long generation = ~0ull;
        UINT first = 0;
        UINT count = 0;
        UINT highest = 0;
    };

    DWORD m_usage;
    D3DFORMAT m_format;
    RangeHighest m_ranges[8];
    unsigned m_nextRange = 0;
};

} // namespace platform::d3d9
