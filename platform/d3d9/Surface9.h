#pragma once
// IDirect3DSurface9: a texture level, the back buffer, a depth-stencil surface or an off-screen
// plain surface.
//
// Lockable surfaces keep their pixels in memory (top row first, rows RowPitch bytes apart); the
// backend uploads them when the GPU needs them. Render targets and depth-stencil surfaces live
// only on the GPU.

#include "platform/d3d9/DeviceChild.h"

#include <cstdint>
#include <vector>

namespace platform::d3d9 {

class Texture9;

class Surface9 final : public DeviceChild, public IDirect3DSurface9 {
public:
    enum class Role { TextureLevel, BackBuffer, DepthStencil, Offscreen };

    // A level of a texture (owned by it).
    Surface9(Texture9* container, UINT level, UINT width, UINT height);
    // The back buffer or the automatic depth-stencil surface (owned by the device), or a
    // standalone depth-stencil or off-screen plain surface.
    Surface9(Device9* device, Role role, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
        DWORD usage, D3DMULTISAMPLE_TYPE multiSample);
    ~Surface9() override;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddPublicRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleasePublicRef(); }
    // IDirect3DResource9
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override { return GetDeviceImpl(device); }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_SURFACE; }
    // IDirect3DSurface9
    HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** container) override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

    bool BlocksReset() const override;
    std::string Describe() const override;

    Role GetRole() const { return m_role; }
    Texture9* Container() const { return m_container; }
    UINT Level() const { return m_level; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    D3DFORMAT Format() const { return m_format; }
    DWORD Usage() const { return m_usage; }
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    bool IsDepthStencil() const { return m_role == Role::DepthStencil; }
    // Whether the pixels are kept in memory (and LockRect may hand them out).
    bool HasMemory() const { return !m_bits.empty(); }
    const uint8_t* Bits() const { return m_bits.data(); }
    uint8_t* Bits() { return m_bits.data(); }
    UINT Pitch() const { return m_pitch; }
    bool IsLocked() const { return m_locked; }

    // Set when the pixels in memory changed since the backend last took them.
    bool dirty = true;
    // The GPU copy of a standalone surface (texture levels use their texture's).
    std::unique_ptr<GpuObject> gpu;

protected:
    void ContainerAddRef() override;
    void ContainerRelease() override;
    void OnFirstBind() override;
    void OnLastBind() override;

private:
    void AllocateMemory();

    Role m_role;
    Texture9* m_container = nullptr;
    UINT m_level = 0;
    UINT m_width;
    UINT m_height;
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DMULTISAMPLE_TYPE m_multiSample;
    std::vector<uint8_t> m_bits;
    UINT m_pitch = 0;
    bool m_locked = false;
    bool m_lockReadOnly = false;
};

} // namespace platform::d3d9
