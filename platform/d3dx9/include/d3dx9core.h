#pragma once
// The D3DX font: text drawn onto a Direct3D device with the layer's GDI text (the same faces,
// layout and DT_ formats as DrawTextA in a DC).

#include <d3d9.h>
#include <wingdi.h>

struct ID3DXSprite; // no sprite object is made here: pass NULL where one is asked for
typedef ID3DXSprite* LPD3DXSPRITE;

extern const IID IID_ID3DXFont;

struct ID3DXFont : IUnknown {
    // Draws narrow (UTF-8) text as DrawTextA lays it out in rect with the same DT_ formats, in
    // colour (a D3DCOLOR: its alpha blends the text over what is there), on the device's current
    // render target within the viewport. Call it between BeginScene and EndScene. count -1 means
    // up to the terminating NUL. With DT_CALCRECT nothing is drawn and rect gets the text's extent.
    // Returns the height of the text, 0 when nothing could be drawn. The device's render, stage
    // and sampler states, texture 0, stream 0 and vertex format are as before the call afterwards.
    // The sprite is not used.
    virtual INT STDMETHODCALLTYPE DrawTextA(
        LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color)
        = 0;
    // Before the device is reset: the font lets go of its device objects. After the reset:
    // OnResetDevice, and the font draws again.
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
};
typedef ID3DXFont* LPD3DXFONT;

// A font of the GDI face and size CreateFontA would make (height as there: negative, the
// character height; positive, the cell height). Width, mip levels, output precision and quality
// are accepted and not used. The font holds a reference on the device until its last Release.
HRESULT WINAPI D3DXCreateFontA(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
    BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
    LPD3DXFONT* ppFont);
