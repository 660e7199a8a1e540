/*
 * Keeps one reference-counted GDI memory DC and 32-bit DIB shared by all renderers, and turns a
 * text into glyph page textures and vertex buffers. SetText first packs each distinct character
 * onto shelves of 256 x 256 pages and draws each page with GDI, converting its pixels to A4R4G4B4
 * alpha. Only then are the character occurrences counted and laid out into per-page vertex lists,
 * copied into one buffer and, with a shadow, a second one. Move rewrites both buffers from those
 * lists in page order, the same order Draw walks to find each page's first vertex.
 */
#include "ui/toolkit/TextRenderer.h"

#include "ui/toolkit/GuiDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// One memory DC and 256 x 256 bitmap for all renderers, made by the first and deleted by the last.
// Plain data, so that it is ready for renderers made before start-up.
struct SharedText {
    // Renderers alive; counted even when creating the DC or bitmap fails, so each DropShared
    // matches one AcquireShared.
    int users;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    uint8_t* bits; // B, G, R, A, top row first
    int spaceWidth;
    int lineHeight;
};
SharedText g_shared;

constexpr int kPage = int(TextRenderer::kPageSize);
constexpr float kDepth = 0.9f;

// Only the first user creates the DC and DIB; later users just raise the count.
void AcquireShared()
{
    if (g_shared.users++ > 0)
        return;
    g_shared.dc = CreateCompatibleDC(nullptr);
    if (!g_shared.dc)
        return;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kPage;
    // A negative height makes the DIB top-down, so row 0 of bits is the top row as DrawPage reads
    // it.
    info.bmiHeader.biHeight = -kPage;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    g_shared.bitmap = CreateDIBSection(g_shared.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    g_shared.bits = static_cast<uint8_t*>(bits);
    if (g_shared.bitmap)
        g_shared.previousBitmap = SelectObject(g_shared.dc, g_shared.bitmap);
    SetMapMode(g_shared.dc, MM_TEXT);
    SetTextAlign(g_shared.dc, TA_LEFT | TA_TOP);
    // White text on black gives every colour channel the glyph's coverage, which DrawPage reads as
    // alpha.
    SetTextColor(g_shared.dc, RGB(255, 255, 255));
    SetBkColor(g_shared.dc, RGB(0, 0, 0));
    SetBkMode(g_shared.dc, TRANSPARENT);
    SIZE size {};
    // Measured with the DC's default font, so SpaceWidth and LineHeight do not follow the font
    // passed to SetText.
    if (GetTextExtentPoint32A(g_shared.dc, " ", 1, &size))
        g_shared.spaceWidth = size.cx;
    if (GetTextExtentPoint32A(g_shared.dc, "Wg", 2, &size))
        g_shared.lineHeight = size.cy;
}

void DropShared()
{
    // Only when the last user leaves is the bitmap deselected and the DC and bitmap deleted.
    if (--g_shared.users > 0)
        return;
    if (g_shared.dc) {
        if (g_shared.previousBitmap)
            SelectObject(g_shared.dc, g_shared.previousBitmap);
        DeleteDC(g_shared.dc);
    }
    if (g_shared.bitmap)
        DeleteObject(g_shared.bitmap);
    // Zeroing also clears the handles, so a later AcquireShared rebuilds from scratch.
    g_shared = SharedText {};
}

bool SharedReady()
{
    return g_shared.dc && g_shared.bitmap && g_shared.bits;
}

template <typename T>
void ReleaseObject(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

// Example: grey 200 gives 200 / 16 = 12, so 0xCFFF, white at alpha 12 of 15; grey 15 gives 0,
// fully transparent.
uint16_t GlyphTexel(uint8_t grey)
{
    return grey < 16 ? 0 : uint16_t(((grey / 16) << 12) | 0x0FFF);
}

TextRenderer::TextRenderer()
{
    AcquireShared();
}

TextRenderer::~TextRenderer()
{
    // This renderer's textures and buffers are freed before the shared DC may be deleted.
    Release();
    DropShared();
}

int TextRenderer::SpaceWidth()
{
    return g_shared.spaceWidth;
}

int TextRenderer::LineHeight()
{
    return g_shared.lineHeight;
}

void TextRenderer::SetText(const char* text, int length, HFONT secondFont, HFONT font)
{
    if (BuildGlyphPages(text, length, secondFont, font))
        BuildVertices(text, length);
}

uint16_t TextRenderer::CharacterAt(const char* text, int length, int* i) const
{
    const auto c = static_cast<unsigned char>(text[*i]);
    // Example: bytes 0x82 0xA0 with a second font give 0xA082 and leave *i on 0xA0; without a
    // second font 0x82 stands alone.
    if (c >= 0x80 && m_doubleByte && *i + 1 < length) {
        ++*i;
        return uint16_t(c | (static_cast<unsigned char>(text[*i]) << 8));
    }
    return c;
}

GlyphRecord* TextRenderer::FindGlyph(uint16_t code)
{
    auto found = m_glyphIndex.find(code);
    return found == m_glyphIndex.end() ? nullptr : &m_glyphs[found->second];
}

bool TextRenderer::BuildGlyphPages(const char* text, int length, HFONT secondFont, HFONT font)
{
    // Any previous build is freed first, so a failed call leaves the renderer empty and not built.
    Release();
    if (!text || length <= 0 || !SharedReady() || !g_GuiDevice)
        return false;
    m_doubleByte = secondFont != nullptr;
    HDC dc = g_shared.dc;
    // Without a font the DC's own (its default) draws.
    const HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;

    // Shelves left to right, top to bottom, one pixel apart; a new page when a shelf would not fit.
    int page = 0, x = 0, y = 0, h = 0;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Spaces, line feeds and other control bytes get no glyph; the layout handles them without
        // one.
        if (c <= 32)
            continue;
        if (c == 'j')
            x += 1; // room for the tail that reaches left of its cell
        const uint16_t code = CharacterAt(text, length, &i);
        // A repeated character reuses its first record; occurrences are counted later in
        // BuildVertices.
        if (FindGlyph(code))
            continue;
        SIZE size {};
        // A double-byte code is measured with the second font, then the DC's font is put back.
        if (code > 0xFF) {
            const char bytes[2] = {char(code & 0xFF), char(code >> 8)};
            const HGDIOBJ single = SelectObject(dc, secondFont);
            GetTextExtentPoint32A(dc, bytes, 2, &size);
            SelectObject(dc, single);
        } else {
            const char byte = char(code);
            GetTextExtentPoint32A(dc, &byte, 1, &size);
        }
        const int cx = int(size.cx), cy = int(size.cy);
        // Example: a glyph 10 wide at x = 250 does not fit (260 >= 256), so it opens a new shelf
        // at x = 0, one pixel below the tallest glyph of the last shelf.
        if (x + cx >= kPage) {
            x = 0;
            y += h + 1;
            // When the new shelf would reach the bottom, a new page starts at its top.
            if (y + cy >= kPage) {
                ++page;
                y = 0;
            }
            h = 0;
        }
        // The shelf is as high as its tallest glyph, the one that opened it included.
        h = std::max(h, cy);
        m_glyphIndex.emplace(code, uint32_t(m_glyphs.size()));
        // x and y are stored in pixels here and become texture coordinates in DrawPage; uRight and
        // vBottom are already fractions.
        m_glyphs.push_back(GlyphRecord {
            code, uint16_t(page), 0, float(x), float(y), float(x + cx) / kPage, float(y + cy) / kPage});
        x += cx + 1;
    }

    bool drawn = !m_glyphs.empty();
    // page is the index of the last page filled, so the count is one more.
    const UINT pages = UINT(page) + 1;
    m_device = g_GuiDevice;
    // Distinct glyphs per page for now; BuildVertices replaces these with occurrence counts.
    m_pageGlyphs.assign(pages, 0);
    m_pageTextures.assign(pages, nullptr);
    for (const GlyphRecord& glyph : m_glyphs)
        ++m_pageGlyphs[glyph.page];
    // Pages are drawn one after another in the single shared bitmap; the first failure stops the
    // rest.
    for (UINT p = 0; drawn && p < pages; ++p)
        drawn = DrawPage(p, secondFont);
    if (previousFont)
        SelectObject(dc, previousFont);
    // A text with no drawable character, or a failed page, frees everything and skips the vertex
    // build.
    if (!drawn) {
        Release();
        return false;
    }
    // One empty vertex list per page, filled by BuildVertices.
    m_pageVertices.assign(pages, {});
    m_built = true;
    return true;
}

bool TextRenderer::DrawPage(UINT page, HFONT secondFont)
{
    HDC dc = g_shared.dc;
    // The shared bitmap is cleared for each page, since every page reuses it.
    std::memset(g_shared.bits, 0, size_t(kPage) * size_t(kPage) * 4);
    for (GlyphRecord& glyph : m_glyphs) {
        if (glyph.page != page)
            continue;
        if (glyph.code > 0xFF) {
            const char bytes[2] = {char(glyph.code & 0xFF), char(glyph.code >> 8)};
            const HGDIOBJ single = SelectObject(dc, secondFont);
            ExtTextOutA(dc, int(glyph.x), int(glyph.y), 0, nullptr, bytes, 2, nullptr);
            SelectObject(dc, single);
        } else {
            const char byte = char(glyph.code);
            ExtTextOutA(dc, int(glyph.x), int(glyph.y), 0, nullptr, &byte, 1, nullptr);
        }
        // Each glyph is normalised only in its own page's DrawPage, after it is drawn at its pixel
        // position; drawing a page twice would divide again.
        glyph.x /= kPage;
        glyph.y /= kPage;
    }

    IDirect3DTexture9* texture = nullptr;
    if (FAILED(m_device->CreateTexture(
            kPageSize, kPageSize, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture, nullptr)))
        return false;
    // Stored before locking, so Release frees it when the lock fails.
    m_pageTextures[page] = texture;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return false;
    for (int row = 0; row < kPage; ++row) {
        const uint8_t* source = g_shared.bits + size_t(row) * kPage * 4;
        // Rows follow the lock's pitch, which can exceed 256 texels of two bytes.
        auto* texels = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch);
        for (int column = 0; column < kPage; ++column)
            texels[column] = GlyphTexel(source[column * 4]); // the blue byte: white text on black
    }
    texture->UnlockRect(0);
    return true;
}

void TextRenderer::BuildVertices(const char* text, int length)
{
    // Old buffers go; the per-page lists are kept but emptied.
    ReleaseVertices();
    if (m_glyphs.empty() || m_pageTextures.empty() || !text || length <= 0)
        return;

    for (GlyphRecord& glyph : m_glyphs)
        glyph.occurrences = 0;
    // Counts each glyph's uses so the buffers hold exactly six vertices per drawn character, none
    // for characters missing from the index.
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) <= 32)
            continue;
        if (GlyphRecord* glyph = FindGlyph(CharacterAt(text, length, &i)))
            ++glyph->occurrences;
    }
    uint32_t total = 0;
    std::fill(m_pageGlyphs.begin(), m_pageGlyphs.end(), 0);
    for (const GlyphRecord& glyph : m_glyphs) {
        m_pageGlyphs[glyph.page] += glyph.occurrences;
        total += glyph.occurrences;
    }

    // Example: 12 drawn characters need 12 * 6 * 28 = 2016 bytes; the shadow buffer has the same
    // size and layout.
    const UINT bytes = total * 6 * UINT(sizeof(TextVertex));
    if (FAILED(m_device->CreateVertexBuffer(
            bytes, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_buffer, nullptr))
        || (shadow
            && FAILED(m_device->CreateVertexBuffer(
                bytes, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_shadowBuffer, nullptr)))) {
        // Either buffer failing leaves none, so Draw does nothing.
        ReleaseVertices();
        return;
    }
    for (UINT p = 0; p < m_pageVertices.size(); ++p)
        m_pageVertices[p].reserve(size_t(m_pageGlyphs[p]) * 6);

    // Lines start at the position; a line feed (or NUL) moves down by the tallest glyph of the
    // line, or by the line height when the line has none.
    float x = float(m_x), y = float(m_y), lineHeight = 0, widest = 0, bottom = 0;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Example: with a shared line height of 16, an empty line moves y down by 16; a line whose
        // tallest glyph is 14 moves by 14.
        if (c == 0 || c == '\n') {
            if (lineHeight == 0)
                lineHeight = float(g_shared.lineHeight);
            y += lineHeight;
            x = float(m_x);
            lineHeight = 0;
            continue;
        }
        // A space advances by the default font's width, whatever font drew the glyphs.
        if (c == ' ') {
            x += float(g_shared.spaceWidth);
            continue;
        }
        // Other control bytes neither draw nor advance.
        if (c < ' ')
            continue;
        const GlyphRecord* glyph = FindGlyph(CharacterAt(text, length, &i));
        if (!glyph)
            continue;
        // The glyph's pixel size is recovered from its texture coordinates: (uRight - uLeft) *
        // 256.
        const float w = kPage * (glyph->uRight - glyph->x);
        const float h = kPage * (glyph->vBottom - glyph->y);
        // The half-pixel shift lines texel centres up with pixel centres for Direct3D 9
        // pre-transformed vertices.
        const float left = x - 0.5f, top = y - 0.5f;
        // Two triangles per character in screen space with rhw 1, at the fixed depth kDepth.
        const TextVertex quad[6] = {
            {left, top + h, kDepth, 1, colour, glyph->x, glyph->vBottom},
            {left, top, kDepth, 1, colour, glyph->x, glyph->y},
            {left + w, top + h, kDepth, 1, colour, glyph->uRight, glyph->vBottom},
            {left + w, top, kDepth, 1, colour, glyph->uRight, glyph->y},
            {left + w, top + h, kDepth, 1, colour, glyph->uRight, glyph->vBottom},
            {left, top, kDepth, 1, colour, glyph->x, glyph->y},
        };
        // Vertices are grouped per page so that each page draws with one texture.
        m_pageVertices[glyph->page].insert(m_pageVertices[glyph->page].end(), quad, quad + 6);
        lineHeight = std::max(lineHeight, h);
        x += w;
        bottom = std::max(bottom, y + h);
        widest = std::max(widest, x);
    }
    // Extents are measured from the start position, so they stay right after Move.
    m_extentWidth = widest - float(m_x);
    m_extentHeight = bottom - float(m_y);
    // With no shift, this just copies the laid-out vertices into the buffers and sets their
    // colour.
    Move(m_x, m_y, false);
}

void TextRenderer::Move(int x, int y, bool onlyIfMoved)
{
    // Vertices hold absolute screen positions, so a move adds the difference from the old
    // position.
    const float dx = float(x - m_x), dy = float(y - m_y);
    if (onlyIfMoved && dx == 0 && dy == 0)
        return;
    for (auto& vertices : m_pageVertices)
        for (TextVertex& v : vertices) {
            v.x += dx;
            v.y += dy;
            // Colour is rewritten here, so a change to colour shows after the next Move.
            v.colour = colour;
        }
    void* data = nullptr;
    if (m_buffer && SUCCEEDED(m_buffer->Lock(0, 0, &data, 0))) {
        auto* out = static_cast<TextVertex*>(data);
        // Pages are copied back to back in page order, the order Draw uses to find each page's
        // first vertex.
        for (const auto& vertices : m_pageVertices)
            out = std::copy(vertices.begin(), vertices.end(), out);
        m_buffer->Unlock();
    }
    // The shadow copy is offset by (shadowDx, shadowDy) and takes shadowColour; the stored lists
    // keep the text colour.
    if (shadow && m_shadowBuffer && SUCCEEDED(m_shadowBuffer->Lock(0, 0, &data, 0))) {
        auto* out = static_cast<TextVertex*>(data);
        for (const auto& vertices : m_pageVertices)
            for (TextVertex v : vertices) {
                v.x += float(shadowDx);
                v.y += float(shadowDy);
                v.colour = shadowColour;
                *out++ = v;
            }
        m_shadowBuffer->Unlock();
    }
    m_x = x;
    m_y = y;
}

void TextRenderer::Draw()
{
    if (!m_built || !m_device || !m_buffer)
        return;
    m_device->SetFVF(kFvf);
    UINT start = 0;
    for (UINT p = 0; p < m_pageVertices.size(); ++p) {
        const UINT count = UINT(m_pageVertices[p].size());
        if (count == 0)
            continue;
        m_device->SetTexture(0, m_pageTextures[p]);
        // The shadow draws first so that the text covers it; both buffers share the same offsets.
        if (shadow && m_shadowBuffer) {
            m_device->SetStreamSource(0, m_shadowBuffer, 0, sizeof(TextVertex));
            m_device->DrawPrimitive(D3DPT_TRIANGLELIST, start, count / 3);
        }
        m_device->SetStreamSource(0, m_buffer, 0, sizeof(TextVertex));
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, start, count / 3);
        // start advances past this page's vertices, which sit at the same place in both buffers.
        start += count;
    }
}

void TextRenderer::ReleaseVertices()
{
    ReleaseObject(m_buffer);
    ReleaseObject(m_shadowBuffer);
    // Lists are emptied but kept per page, so BuildVertices can refill them.
    for (auto& vertices : m_pageVertices)
        vertices.clear();
}

void TextRenderer::Release()
{
    ReleaseVertices();
    for (IDirect3DTexture9*& texture : m_pageTextures)
        ReleaseObject(texture);
    m_pageTextures.clear();
    m_pageVertices.clear();
    m_pageGlyphs.clear();
    m_glyphs.clear();
    m_glyphIndex.clear();
    m_built = false;
    // Without a device, Draw does nothing until SetText builds again.
    m_device = nullptr;
    m_extentWidth = m_extentHeight = 0;
}
