#pragma once
// A short text (a hint, a caption) drawn over the scene with Direct3D. Each distinct character is
// drawn once with GDI into a shared 256 x 256 bitmap and packed into 256 x 256 alpha textures
// (glyph pages); the text is laid out as two pre-transformed triangles per character, one vertex
// buffer for all pages, optionally with a drop shadow drawn first. With a second font, a byte of
// 0x80 or more and the byte after it are one double-byte character of that font. Moving the text
// only shifts the vertices. The device is the one published for the GUI (g_GuiDevice) when the
// text is set.

#include <d3d9.h>
#include <windows.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

// One distinct character of the text.
struct GlyphRecord {
    uint16_t code; // the byte, or lead byte | trail byte << 8 for a double-byte character
    uint16_t page;
    uint32_t occurrences; // how often the character appears in the text
    float x; // position in the page in pixels while the page is drawn, then uLeft = x / 256
    float y; // likewise, then vTop = y / 256
    float uRight; // (x + cx) / 256, cx the character's width
    float vBottom; // (y + cy) / 256, cy its height
};
static_assert(sizeof(GlyphRecord) == 24, "glyph records are 24 bytes");

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(TextVertex) == 28, "text vertices are 28 bytes");

// The A4R4G4B4 texel of a glyph pixel's grey level: white with alpha grey / 16, nothing below 16.
uint16_t GlyphTexel(uint8_t grey);

class TextRenderer {
public:
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static constexpr UINT kPageSize = 256;

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Builds the glyph pages and the vertices of length bytes of text. font null draws with the
    // shared DC's default font; secondFont non-null turns the double-byte rule on.
    void SetText(const char* text, int length, HFONT secondFont, HFONT font);
    // Moves the text so that its layout starts at (x, y) and gives every vertex the current
    // colour; with onlyIfMoved, a move to where the text is does nothing.
    void Move(int x, int y, bool onlyIfMoved);
    // One triangle list per page (two with the shadow) with the caller's blending and stage
    // states; nothing before a text is built.
    void Draw();
    // Frees glyphs, vertices, buffers and pages.
    void Release();

    // Set by the owner before SetText.
    D3DCOLOR colour = 0xFFFFFF00;
    bool shadow = false;
    D3DCOLOR shadowColour = 0xFF000000;
    int32_t shadowDx = 1;
    int32_t shadowDy = 1;

    bool IsBuilt() const { return m_built; }
    int PositionX() const { return m_x; }
    int PositionY() const { return m_y; }
    // The laid-out text's width and height in pixels.
    float ExtentWidth() const { return m_extentWidth; }
    float ExtentHeight() const { return m_extentHeight; }
    const std::vector<GlyphRecord>& Glyphs() const { return m_glyphs; }
    UINT PageCount() const { return UINT(m_pageTextures.size()); }
    uint32_t PageGlyphCount(UINT page) const { return m_pageGlyphs[page]; }
    const std::vector<TextVertex>& PageVertices(UINT page) const { return m_pageVertices[page]; }
    IDirect3DTexture9* PageTexture(UINT page) const { return m_pageTextures[page]; }
    IDirect3DVertexBuffer9* VertexBuffer() const { return m_buffer; }
    IDirect3DVertexBuffer9* ShadowBuffer() const { return m_shadowBuffer; }

    // The advance of a space and the height of a line of the shared DC's default font.
    static int SpaceWidth();
    static int LineHeight();

private:
    bool BuildGlyphPages(const char* text, int length, HFONT secondFont, HFONT font);
    void BuildVertices(const char* text, int length);
    // The character at text[*i] under the double-byte rule; *i moves to its last byte. Never
    // reads past length: a lead byte at the end stands alone.
    uint16_t CharacterAt(const char* text, int length, int* i) const;
    GlyphRecord* FindGlyph(uint16_t code);
    // Draws the page's glyphs (the DC holds the single-byte font) and makes its texture.
    bool DrawPage(UINT page, HFONT secondFont);
    void ReleaseVertices();

    bool m_doubleByte = false;
    bool m_built = false;
    IDirect3DDevice9* m_device = nullptr; // the device of the pages and buffers
    std::vector<GlyphRecord> m_glyphs;
    std::unordered_map<uint16_t, uint32_t> m_glyphIndex;
    std::vector<IDirect3DTexture9*> m_pageTextures;
    std::vector<uint32_t> m_pageGlyphs;
    std::vector<std::vector<TextVertex>> m_pageVertices;
    IDirect3DVertexBuffer9* m_buffer = nullptr;
    IDirect3DVertexBuffer9* m_shadowBuffer = nullptr;
    int m_x = 0;
    int m_y = 0;
    float m_extentWidth = 0;
    float m_extentHeight = 0;
};
