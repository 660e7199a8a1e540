/*
 * Implements ID3DXFont by drawing text with GDI into a pixel buffer, trimming it to the inked
 * pixels, uploading that into a managed texture and drawing it as a pretransformed quad. DrawTextA
 * keys each picture by text bytes, format, rectangle and viewport, so a repeat call reuses the
 * cached texture; colour is left out of the key because it goes on the vertices. OnLostDevice
 * empties the cache and the next draws rebuild it.
 */
#include "platform/d3dx9/font/DeviceFont.h"

#include "platform/d3dx9/font/DrawStateGuard.h"
#include "platform/win32/gdi/TextPixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

const IID IID_ID3DXFont = {0x7a1c3f01, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x01}};

namespace platform::d3dx9 {

namespace {

struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

bool Intersect(const RECT& a, const RECT& b, RECT* out)
{
    out->left = std::max(a.left, b.left);
    out->top = std::max(a.top, b.top);
    out->right = std::min(a.right, b.right);
    out->bottom = std::min(a.bottom, b.bottom);
    // out holds the overlap even when empty; edges are exclusive, so {0,0,10,10} and {10,0,20,10}
    // do not overlap.
    return out->left < out->right && out->top < out->bottom;
}

template <typename T>
void Append(std::string& key, const T& value)
{
    // Appends the raw bytes of the value, so keys match only when every byte of format and
    // rectangles is equal.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The smallest rectangle holding every pixel with alpha, or false when there is none.
bool InkedArea(const std::vector<uint32_t>& pixels, int width, int height, RECT* area)
{
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            // The alpha is the top byte of each ARGB pixel; any nonzero alpha counts as ink.
            if (!(row[x] >> 24))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0)
        return false;
    *area = RECT {left, top, right + 1, bottom + 1};
    return true;
}

} // namespace

DeviceFont::DeviceFont(IDirect3DDevice9* device, HFONT font) : m_device(device), m_font(font)
{
    m_device->AddRef();
}

DeviceFont::~DeviceFont()
{
    m_cache.Clear();
    DeleteObject(m_font);
    m_device->Release();
}

HRESULT DeviceFont::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXFont) {
        AddRef();
        *object = static_cast<ID3DXFont*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DeviceFont::AddRef()
{
    return ++m_refs;
}

ULONG DeviceFont::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

INT DeviceFont::DrawTextA(LPD3DXSPRITE, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour)
{
    if (!text || !rect)
        return 0;
    // A negative count means the text runs to its NUL, capped at the largest INT.
    if (count < 0)
        count = int(std::min(std::strlen(text), size_t(0x7FFFFFFF)));
    // Measuring only: nothing is drawn or cached. The unnamed sprite argument is never used.
    if (format & DT_CALCRECT)
        return DrawTextToPixels(
            m_font, text, count, rect, format, TextTarget {}, colour, TextCoverage::Alpha);

    D3DVIEWPORT9 viewport;
    if (FAILED(m_device->GetViewport(&viewport)))
        return 0;
    const RECT visible {LONG(viewport.X), LONG(viewport.Y), LONG(viewport.X + viewport.Width),
        LONG(viewport.Y + viewport.Height)};

    // A picture fits one text in one place: the text, how and where it is laid out, and what of
    // the target it may cover.
    m_key.assign(text, size_t(count));
    Append(m_key, format);
    Append(m_key, *rect);
    Append(m_key, visible);
    // The key is rebuilt for each call; the same string at a rect moved by one pixel makes a
    // different key and a new picture.
    const TextImage* image = m_cache.Find(m_key);
    if (!image) {
        TextImage made;
        if (!MakeImage(text, count, *rect, format, visible, &made))
            return 0;
        image = m_cache.Add(m_key, made);
    }
    // A picture with no texture (text outside the visible area or without ink) draws nothing but
    // still reports its height.
    if (image->texture && FAILED(DrawImage(*image, colour)))
        return 0;
    return image->height;
}

bool DeviceFont::MakeImage(
    const char* text, int count, const RECT& rect, DWORD format, const RECT& visible, TextImage* image) const
{
    RECT extent = rect;
    // First a measuring pass for the laid-out extent; when it returns zero the image stays empty
    // and the call still counts as a success.
    if (!DrawTextToPixels(
            m_font, text, count, &extent, format | DT_CALCRECT, TextTarget {}, 0, TextCoverage::Alpha))
        return true; // nothing to lay out
    TEXTMETRICA metrics {};
    TextMetricsOf(m_font, &metrics);
    const int lineHeight = metrics.tmHeight;
    const int widest = extent.right - extent.left;
    const int total = extent.bottom - extent.top;

    // Where DrawTextA puts the lines, widened for glyphs that reach past their cells.
    int left = rect.left;
    // Mirrors the horizontal alignment: centring 80 pixels of text in a rect from 0 to 200 gives
    // left 60.
    if (format & DT_CENTER)
        left = rect.left + (rect.right - rect.left - widest) / 2;
    else if (format & DT_RIGHT)
        left = rect.right - widest;
    int top = rect.top;
    // Vertical alignment applies only to single-line text and uses one line height.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        top = rect.bottom - lineHeight;
    // The margin is half a line plus two pixels, 10 for a 16-pixel font, to catch overhanging
    // glyphs; the ink trim later drops what stays empty.
    const int margin = lineHeight / 2 + 2;
    RECT area {left - margin, top - margin, left + widest + margin, top + total + margin};
    bool shows = Intersect(area, visible, &area);
    // With DT_NOCLIP the picture may spill outside rect; otherwise it is clipped to rect as well
    // as to the viewport.
    if (shows && !(format & DT_NOCLIP))
        shows = Intersect(area, rect, &area);
    if (!shows) {
        RECT placed = rect;
        image->height
            = DrawTextToPixels(m_font, text, count, &placed, format, TextTarget {}, 0, TextCoverage::Alpha);
        return true;
    }

    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    const TextTarget target {reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    RECT placed {rect.left - area.left, rect.top - area.top, rect.right - area.left, rect.bottom - area.top};
    image->height
        = DrawTextToPixels(m_font, text, count, &placed, format, target, 0xFFFFFFFF, TextCoverage::Alpha);

    RECT inked;
    if (!InkedArea(pixels, width, height, &inked))
        return true;
    image->box = RECT {
        area.left + inked.left, area.top + inked.top, area.left + inked.right, area.top + inked.bottom};
    const UINT boxWidth = UINT(inked.right - inked.left);
    const UINT boxHeight = UINT(inked.bottom - inked.top);
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(m_device->CreateTexture(
            boxWidth, boxHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
        return false;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return false;
    }
    // Copied row by row because the locked pitch may be wider than boxWidth * 4 bytes.
    for (UINT y = 0; y < boxHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
            pixels.data() + size_t(inked.top + int(y)) * size_t(width) + size_t(inked.left), boxWidth * 4);
    texture->UnlockRect(0);
    image->texture = texture;
    return true;
}

HRESULT DeviceFont::DrawImage(const TextImage& image, D3DCOLOR colour)
{
    // Pixel centres sit half a pixel inside the quad's corners, so each texel covers one pixel.
    const float left = float(image.box.left) - 0.5f;
    const float top = float(image.box.top) - 0.5f;
    const float right = float(image.box.right) - 0.5f;
    const float bottom = float(image.box.bottom) - 0.5f;
    const QuadVertex quad[4] = {
        {left, top, 0, 1, colour, 0, 0},
        {right, top, 0, 1, colour, 1, 0},
        {left, bottom, 0, 1, colour, 0, 1},
        {right, bottom, 0, 1, colour, 1, 1},
    };
    DrawStateGuard guard(m_device, kQuadFvf);
    m_device->SetTexture(0, image.texture);
    return m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
}

HRESULT DeviceFont::OnLostDevice()
{
    // The pictures live in managed textures, which a reset keeps; they are let go anyway so that
    // a lost device holds nothing of the font's.
    m_cache.Clear();
    return S_OK;
}

HRESULT DeviceFont::OnResetDevice()
{
    // Nothing to rebuild: OnLostDevice emptied the cache, and DrawTextA remakes pictures on
    // demand.
    return S_OK;
}

} // namespace platform::d3dx9

HRESULT WINAPI D3DXCreateFontA(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT,
    BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
    LPD3DXFONT* ppFont)
{
    // Cleared first so every failure leaves the output null.
    if (ppFont)
        *ppFont = nullptr;
    if (!pDevice || !ppFont)
        return D3DERR_INVALIDCALL;
    // The unnamed fifth argument is unused; underline and strikeout are off and a null face name
    // becomes an empty one. The DeviceFont takes the HFONT and deletes it in its destructor.
    HFONT font = CreateFontA(Height, int(Width), 0, 0, int(Weight), Italic ? TRUE : FALSE, FALSE, FALSE,
        CharSet, OutputPrecision, CLIP_DEFAULT_PRECIS, Quality, PitchAndFamily, pFaceName ? pFaceName : "");
    if (!font)
        return E_FAIL;
    *ppFont = new platform::d3dx9::DeviceFont(pDevice, font);
    return S_OK;
}
