/*
 * CreateDeviceObjects draws characters 32..126 with GDI into a 32-bit DIB, copies their coverage
 * into an A4R4G4B4 managed texture and records each glyph's padded texture rectangle.
 * ResetDeviceObjects then makes the default-pool vertex buffer and records the drawing states
 * twice: one block saves the caller's values and the other applies the font's. DrawText needs both
 * steps to have run; it batches quads into the buffer and then restores the saved states.
 * LoseDeviceObjects drops the default-pool objects and DeleteDeviceObjects drops the texture and
 * device pointer, the order the destructor uses.
 */
#include "services/BitmapFont.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct FontVertex { // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(FontVertex) == 28, "28-byte vertices");
constexpr DWORD kFontFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The buffer holds 9600 / 28 = 342 vertices. A flush fires once pending passes 294, which happens
// at 300 vertices (8400 bytes), so adding another six-vertex quad never overflows it.
constexpr UINT kFlushAbove = 294; // vertices pending before a batch is drawn

template <class T>
void ReleaseAndClear(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// Picks a square atlas edge from the point height: 20 points gives 512, and 12 points gives 256.
int AtlasSizeFor(int height)
{
    if (height > 60)
        return 2048;
    if (height > 30)
        return 1024;
    if (height > 15)
        return 512;
    return 256;
}

} // namespace

BitmapFont::BitmapFont(const char* face, int height, DWORD flags) : m_height(height), m_flags(flags)
{
    // Zeroing first keeps m_face terminated, because strncpy writes at most 79 characters here.
    std::memset(m_face, 0, sizeof(m_face));
    if (face)
        std::strncpy(m_face, face, sizeof(m_face) - 1);
}

BitmapFont::~BitmapFont()
{
    // Default-pool objects go first, then the managed texture and the device pointer.
    LoseDeviceObjects();
    DeleteDeviceObjects();
}

const float* BitmapFont::Glyph(unsigned char c) const
{
    // Characters outside 32..126 have no atlas entry, and callers skip them.
    if (c < kFirstChar || c > kLastChar)
        return nullptr;
    return m_glyphs[c - kFirstChar];
}

HRESULT BitmapFont::CreateDeviceObjects(IDirect3DDevice9* device)
{
    if (!device)
        return E_FAIL;
    m_device = device;

    const int wanted = AtlasSizeFor(m_height);
    D3DCAPS9 caps = {};
    device->GetDeviceCaps(&caps);
    m_textureWidth = m_textureHeight = wanted;
    m_textureScale = 1.0f;
    // When the device cannot hold the wanted size, the atlas shrinks to the largest allowed edge
    // and m_textureScale records the ratio: 1024 wanted with 512 allowed gives 0.5. The GDI font
    // is then made smaller by the same ratio, so every glyph still fits.
    if (caps.MaxTextureWidth > 0 && static_cast<int>(caps.MaxTextureWidth) < wanted) {
        m_textureWidth = m_textureHeight = static_cast<int>(caps.MaxTextureWidth);
        m_textureScale = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(wanted);
    }

    HRESULT hr = device->CreateTexture(static_cast<UINT>(m_textureWidth), static_cast<UINT>(m_textureHeight),
        1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &m_texture, nullptr);
    if (FAILED(hr))
        return hr;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_textureWidth;
    info.bmiHeader.biHeight = -m_textureHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (dc)
        SetMapMode(dc, MM_TEXT);
    const int pixelHeight
        = -MulDiv(m_height, static_cast<int>(GetDeviceCaps(dc, LOGPIXELSY) * m_textureScale), 72);
    HFONT font = dc ? CreateFontA(pixelHeight, 0, 0, 0, (m_flags & kBold) ? FW_BOLD : FW_NORMAL,
                     (m_flags & kItalic) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, m_face)
                    : nullptr;
    // Any missing GDI object aborts the build, deleting only the objects that were made.
    if (!dc || !bitmap || !bits || !font) {
        if (font)
            DeleteObject(font);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        return E_FAIL;
    }
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    // White text on black lets the later conversion read coverage from a single channel.
    SetBkColor(dc, 0x00000000);
    SetTextAlign(dc, TA_TOP);

    SIZE size = {};
    GetTextExtentPoint32A(dc, " ", 1, &size);
    // The padding round each glyph is 30% of the line height, rounded up; a 16-pixel line gives 5.
    m_spacing = static_cast<int>(std::ceil(size.cy * 0.3f));
    int x = m_spacing;
    int y = 0;
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        GetTextExtentPoint32A(dc, text, 1, &size);
        // A glyph that would cross the right edge, padding included, starts a new row one pixel
        // below the previous one.
        if (x + size.cx + m_spacing > m_textureWidth) {
            x = m_spacing;
            y += size.cy + 1;
        }
        ExtTextOutA(dc, x, y, ETO_OPAQUE, nullptr, text, 1, nullptr);
        float* glyph = m_glyphs[c - kFirstChar];
        // Each rectangle spans the glyph plus m_spacing on both sides, stored as fractions of the
        // atlas edge.
        glyph[0] = static_cast<float>(x - m_spacing) / m_textureWidth;
        glyph[1] = static_cast<float>(y) / m_textureHeight;
        glyph[2] = static_cast<float>(x + size.cx + m_spacing) / m_textureWidth;
        glyph[3] = static_cast<float>(y + size.cy) / m_textureHeight;
        // Moves past the glyph and both paddings, so neighbouring rectangles never overlap.
        x += size.cx + 2 * m_spacing;
    }

    D3DLOCKED_RECT locked = {};
    hr = m_texture->LockRect(0, &locked, nullptr, 0);
    if (SUCCEEDED(hr)) {
        const BYTE* source = static_cast<const BYTE*>(bits);
        for (int row = 0; row < m_textureHeight; ++row) {
            WORD* destination
                = reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch);
            // At 32 bits per pixel each DIB row is exactly width * 4 bytes, while texture rows
            // follow the driver's Pitch.
            const BYTE* pixels = source + static_cast<size_t>(row) * m_textureWidth * 4;
            for (int column = 0; column < m_textureWidth; ++column) {
                // White text on black: the red byte is the coverage.
                const WORD alpha = static_cast<WORD>(pixels[column * 4 + 2] / 16);
                // Gives four-bit alpha over white colour: coverage 200 becomes 12 and so 0xCFFF,
                // while coverage below 16 gives a fully clear texel.
                destination[column] = alpha ? static_cast<WORD>((alpha << 12) | 0x0FFF) : 0;
            }
        }
        m_texture->UnlockRect(0);
    }

    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // hr holds the lock's result, so a failed lock is reported only after the GDI objects are
    // freed.
    return hr;
}

HRESULT BitmapFont::ResetDeviceObjects()
{
    if (!m_device)
        return E_FAIL;
    // The buffer is dynamic and in the default pool, so it must be released before a device reset
    // and made again through this method afterwards.
    HRESULT hr = m_device->CreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
        D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr);
    if (FAILED(hr))
        return hr;
    // The same state list is recorded into both blocks: m_savedState later captures the caller's
    // current values for these states, and m_drawState sets the font's.
    for (IDirect3DStateBlock9** block : {&m_savedState, &m_drawState}) {
        m_device->BeginStateBlock();
        m_device->SetTexture(0, m_texture);
        m_device->SetRenderState(D3DRS_ZENABLE, (m_flags & kDepthTest) ? D3DZB_TRUE : D3DZB_FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // Four-bit alpha steps are 17 of 255, so this test only drops texels whose alpha is 0.
        m_device->SetRenderState(D3DRS_ALPHAREF, 0x08);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        m_device->SetRenderState(D3DRS_CLIPPING, TRUE);
        m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        m_device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
        m_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x0000000F);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        // Sampling is point by default; DrawText switches to linear only for kFiltered, and the
        // saved block later puts the caller's filters back.
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        hr = m_device->EndStateBlock(block);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void BitmapFont::LoseDeviceObjects()
{
    ReleaseAndClear(m_vertexBuffer);
    ReleaseAndClear(m_savedState);
    ReleaseAndClear(m_drawState);
}

void BitmapFont::DeleteDeviceObjects()
{
    ReleaseAndClear(m_texture);
    m_device = nullptr;
}

HRESULT BitmapFont::DrawText(float x, float y, D3DCOLOR colour, const char* text, DWORD flags)
{
    // Drawing needs both CreateDeviceObjects and ResetDeviceObjects to have succeeded.
    if (!m_device || !m_vertexBuffer || !m_savedState || !m_drawState)
        return E_FAIL;
    if (!text)
        return S_OK;

    // Capture takes the device's present values for the recorded states, so the Apply at the end
    // restores them.
    m_savedState->Capture();
    m_drawState->Apply();
    m_device->SetFVF(kFontFvf);
    m_device->SetPixelShader(nullptr);
    m_device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(FontVertex));
    if (flags & kFiltered) {
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }

    // Dividing by m_textureScale gives screen sizes as at full atlas size, so a shrunken atlas
    // still draws text at the requested size, only with fewer texels.
    const float atlasWidth = static_cast<float>(m_textureWidth) / m_textureScale;
    const float atlasHeight = static_cast<float>(m_textureHeight) / m_textureScale;
    // The line height comes from the space glyph, the first atlas entry.
    const float lineHeight = (m_glyphs[0][3] - m_glyphs[0][1]) * atlasHeight;
    if (flags & (kCentreX | kCentreY)) {
        D3DVIEWPORT9 viewport = {};
        m_device->GetViewport(&viewport);
        float lineWidth = 0.0f;
        // Only the first line is measured. Each glyph's width drops its two paddings, matching the
        // advance used when drawing.
        for (const char* p = text; *p && *p != '\n'; ++p) {
            if (const float* glyph = Glyph(static_cast<unsigned char>(*p)))
                lineWidth += (glyph[2] - glyph[0]) * atlasWidth - 2 * m_spacing;
        }
        if (flags & kCentreX)
            x = (viewport.Width - lineWidth) / 2;
        if (flags & kCentreY)
            y = (viewport.Height - lineHeight) / 2;
    }

    const float startX = x;
    FontVertex* vertices = nullptr;
    UINT pending = 0;
    // An offset and size of 0 lock the whole buffer; DISCARD lets the driver hand out fresh memory
    // instead of waiting on earlier draws.
    HRESULT hr = m_vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), D3DLOCK_DISCARD);
    for (const char* p = text; SUCCEEDED(hr) && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            x = startX;
            y += lineHeight;
            continue;
        }
        const float* glyph = Glyph(c);
        if (!glyph)
            continue; // not in the atlas: control characters and anything past '~'
        const float w = (glyph[2] - glyph[0]) * atlasWidth;
        const float h = (glyph[3] - glyph[1]) * atlasHeight;
        // A space makes no quad but still moves the pen on.
        if (c != ' ') {
            // The half-pixel shift lines texel centres up with pixel centres for pre-transformed
            // vertices.
            const float left = x - 0.5f;
            const float top = y - 0.5f;
            const float right = x + w - 0.5f;
            const float bottom = y + h - 0.5f;
            const FontVertex quad[6] = {
                {left, bottom, 0.9f, 1.0f, colour, glyph[0], glyph[3]},
                {left, top, 0.9f, 1.0f, colour, glyph[0], glyph[1]},
                {right, bottom, 0.9f, 1.0f, colour, glyph[2], glyph[3]},
                {right, top, 0.9f, 1.0f, colour, glyph[2], glyph[1]},
                {right, bottom, 0.9f, 1.0f, colour, glyph[2], glyph[3]},
                {left, top, 0.9f, 1.0f, colour, glyph[0], glyph[1]},
            };
            std::memcpy(vertices + pending, quad, sizeof(quad));
            pending += 6;
            if (pending > kFlushAbove) {
                m_vertexBuffer->Unlock();
                // For example, 300 pending vertices draw as 100 triangles; the buffer is then
                // discarded and locked again for the rest of the text.
                m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, pending / 3);
                pending = 0;
                hr = m_vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), D3DLOCK_DISCARD);
            }
        }
        // The advance leaves out the padding, so padded quads overlap their neighbours' padding.
        x += w - 2 * m_spacing;
    }
    // After a failed re-lock the buffer is not locked, so it is neither unlocked nor drawn from.
    if (SUCCEEDED(hr)) {
        m_vertexBuffer->Unlock();
        if (pending > 0)
            m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, pending / 3);
    }
    // Restores the caller's states, including the sampler filters if kFiltered changed them.
    m_savedState->Apply();
    return hr;
}
