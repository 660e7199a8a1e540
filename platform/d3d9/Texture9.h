#pragma once
// IDirect3DTexture9: a 2D texture with its chain of levels.

#include "platform/d3d9/DeviceChild.h"
#include "platform/d3d9/Surface9.h"

#include <vector>

namespace platform::d3d9 {

class Texture9 final : public DeviceChild, public IDirect3DTexture9 {
public:
    // Checks the arguments as CreateTexture does; levels 0 means the whole chain down to 1 x 1.
    static HRESULT Create(Device9* device, UINT width, UINT height, UINT levels, DWORD usage,
        D3DFORMAT format, D3DPOOL pool, Texture9** texture);
    ~Texture9() override;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddPublicRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleasePublicRef(); }
    // IDirect3DResource9
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override { return GetDeviceImpl(device); }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
    // IDirect3DBaseTexture9
    DWORD STDMETHODCALLTYPE GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    // IDirect3DTexture9
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT STDMETHODCALLTYPE LockRect(
        UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) override;

    std::string Describe() const override;

    D3DFORMAT Format() const { return m_format; }
    DWORD Usage() const { return m_usage; }
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    UINT LevelCount() const { return static_cast<UINT>(m_levels.size()); }
    Surface9* LevelSurface(UINT level) const { return m_levels[level].get(); }

    // The GPU copy (levels whose surface is dirty are uploaded again).
    std::unique_ptr<GpuObject> gpu;

    // Level surfaces hand their references and binds to the texture.
    using RefCounted::AddPublicRef;
    using RefCounted::ReleasePublicRef;

private:
    Texture9(
        Device9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DFORMAT m_format;
    DWORD m_usage;
    std::vector<std::unique_ptr<Surface9>> m_levels;
};

} // namespace platform::d3d9
