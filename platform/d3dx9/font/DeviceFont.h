#pragma once
// ID3DXFont: each text is laid out and drawn by the layer's GDI text into a picture (coverage in
// alpha), kept in a managed texture and drawn as one pre-transformed quad whose diffuse colour
// tints it. Pictures are kept for the next draws of the same text at the same place; the colour
// is not part of a picture, so fading text costs no new picture.

#include "platform/d3dx9/font/TextImageCache.h"

#include <d3dx9core.h>

#include <string>

namespace platform::d3dx9 {

class DeviceFont final : public ID3DXFont {
public:
    // Takes over the GDI font and a reference on the device.
    DeviceFont(IDirect3DDevice9* device, HFONT font);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    INT STDMETHODCALLTYPE DrawTextA(
        LPD3DXSPRITE sprite, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) override;
    HRESULT STDMETHODCALLTYPE OnLostDevice() override;
    HRESULT STDMETHODCALLTYPE OnResetDevice() override;

    // Pictures held now (for tests of the layer).
    size_t CachedImages() const { return m_cache.Count(); }

private:
    ~DeviceFont() override;

    // Lays the text out and draws it into a new picture for the target area `visible`.
    bool MakeImage(const char* text, int count, const RECT& rect, DWORD format, const RECT& visible,
        TextImage* image) const;
    HRESULT DrawImage(const TextImage& image, D3DCOLOR colour);

    ULONG m_refs = 1;
    IDirect3DDevice9* m_device;
    HFONT m_font;
    TextImageCache m_cache;
    std::string m_key; // scratch, kept to spare an allocation per draw
};

} // namespace platform::d3dx9
