// The text renderer's glyph pages, layout, moves and shadow on a device that draws nothing.

#include "ui/toolkit/TextRenderer.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/support/OffscreenDevice.h"
#include "ui/toolkit/GuiDevice.h"

#include <d3d9.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace text_renderer_test {

// Creates an antialiased Arial font; a negative height asks GDI for that many pixels of character
// height. The caller owns the handle and deletes it, as TearDown and the tests below do.
HFONT MakeFont(int height)
{
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

// Reads a whole vertex buffer back for comparison. The vertex count is the buffer's byte size
// divided by sizeof(TextVertex), so a buffer of five quads gives 30 vertices. A lock size of 0
// locks the entire buffer.
std::vector<TextVertex> BufferVertices(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc {};
    buffer->GetDesc(&desc);
    std::vector<TextVertex> vertices(desc.Size / sizeof(TextVertex));
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::copy_n(static_cast<const TextVertex*>(data), vertices.size(), vertices.data());
    buffer->Unlock();
    return vertices;
}

// Lists glyph codes in the renderer's own order. The tests expect first-appearance order, so
// "Hello" gives H, e, l, o.
std::vector<uint16_t> Codes(const TextRenderer& renderer)
{
    std::vector<uint16_t> codes;
    for (const GlyphRecord& glyph : renderer.Glyphs())
        codes.push_back(glyph.code);
    return codes;
}

// Each test gets a 64 x 64 offscreen device on the null renderer, published through g_GuiDevice,
// plus a 14-pixel font. TearDown undoes this in reverse order.
class TextRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Switched on before Direct3DCreate9 and switched off only after the last Release, so
        // every object created in the test comes from the null renderer.
        platform::d3d9::UseNullRenderer(true);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(64, 64, D3DFMT_X8R8G8B8, false);
        ASSERT_EQ(tmtest::CreateOffscreenDevice(m_d3d, &params, &m_device), D3D_OK);
        // Cleared in TearDown before the device's final Release, so nothing reaches the device
        // through this global once it is gone.
        g_GuiDevice = m_device;
        m_font = MakeFont(-14);
    }
    void TearDown() override
    {
        DeleteObject(m_font);
        g_GuiDevice = nullptr;
        if (m_device) {
            // Renderers are gone by now: nothing of theirs may keep the device.
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        platform::d3d9::UseNullRenderer(false);
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    HFONT m_font = nullptr;
};

// The cases fit an alpha nibble of grey / 16 over white: 100 gives 6, so 0x6FFF; 16 gives 1, so
// 0x1FFF. Every grey below 16 gives an all-zero texel.
TEST(GlyphTexel, GreyLevelsBecomeWhiteWithAlpha)
{
    struct Case {
        uint8_t grey;
        uint16_t texel;
    };
    const Case cases[] = {{0, 0}, {15, 0}, {16, 0x1FFF}, {100, 0x6FFF}, {254, 0xFFFF}, {255, 0xFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(c.texel, GlyphTexel(c.grey)) << int(c.grey);
}

// "Hello" has four distinct characters, with 'l' occurring twice. The page still draws all five
// occurrences at six vertices each, which is 30. No shadow buffer exists because shadow was never
// set.
TEST_F(TextRendererTest, EachDistinctCharacterIsOneGlyph)
{
    TextRenderer renderer;
    renderer.SetText("Hello", 5, nullptr, m_font);
    ASSERT_TRUE(renderer.IsBuilt());
    EXPECT_EQ(Codes(renderer), (std::vector<uint16_t> {'H', 'e', 'l', 'o'}));
    EXPECT_EQ(renderer.Glyphs()[2].occurrences, 2u);
    ASSERT_EQ(renderer.PageCount(), 1u);
    EXPECT_EQ(renderer.PageGlyphCount(0), 5u);
    EXPECT_EQ(renderer.PageVertices(0).size(), 30u);
    ASSERT_NE(renderer.VertexBuffer(), nullptr);
    EXPECT_EQ(BufferVertices(renderer.VertexBuffer()).size(), 30u);
    EXPECT_EQ(renderer.ShadowBuffer(), nullptr);

    // The page holds white texels whose alpha is the glyphs' coverage, and nothing beside them.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(renderer.PageTexture(0)->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int opaque = 0, stray = 0, notWhite = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Pitch counts bytes and each texel is 16 bits, so the row stride in texels is Pitch /
            // 2. Glyph bounds are texture coordinates from 0 to 1, which is why they are scaled by
            // the 256-texel page side.
            const uint16_t texel = static_cast<const uint16_t*>(locked.pBits)[y * locked.Pitch / 2 + x];
            if (!texel)
                continue;
            notWhite += (texel & 0x0FFF) != 0x0FFF;
            opaque += texel == 0xFFFF;
            bool inGlyph = false;
            for (const GlyphRecord& g : renderer.Glyphs())
                inGlyph |= x >= g.x * 256 && x < g.uRight * 256 && y >= g.y * 256 && y < g.vBottom * 256;
            stray += !inGlyph;
        }
    renderer.PageTexture(0)->UnlockRect(0);
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(notWhite, 0);
    EXPECT_EQ(stray, 0);
}

TEST_F(TextRendererTest, TextWithoutGlyphsBuildsNothing)
{
    const std::string texts[] = {"   ", "", "\n\t\n"};
    for (const std::string& text : texts) {
        TextRenderer renderer;
        renderer.SetText("x", 1, nullptr, m_font);
        renderer.SetText(text.data(), int(text.size()), nullptr, m_font);
        EXPECT_FALSE(renderer.IsBuilt()) << '"' << text << '"';
        EXPECT_TRUE(renderer.Glyphs().empty());
        EXPECT_EQ(renderer.VertexBuffer(), nullptr);
        EXPECT_EQ(renderer.PageCount(), 0u);
        m_device->SetFVF(0);
        renderer.Draw();
        // Starting at 1 rather than 0 means a GetFVF that wrote nothing cannot pass as
        // "untouched".
        DWORD fvf = 1;
        m_device->GetFVF(&fvf);
        EXPECT_EQ(fvf, 0u) << "Draw touched the device";
    }
}

TEST_F(TextRendererTest, LinesStartAtThePositionOneTallestGlyphApart)
{
    TextRenderer renderer;
    // Calling Move before SetText sets where layout starts. Expected corners sit half a pixel up
    // and left of it: 10, 20 becomes 9.5, 19.5.
    renderer.Move(10, 20, false);
    renderer.SetText("ab\ncd\n\ne", 8, nullptr, m_font);
    ASSERT_TRUE(renderer.IsBuilt());
    const std::vector<TextVertex>& v = renderer.PageVertices(0);
    // There are five glyphs (a, b, c, d, e) at six vertices per quad. Quad k starts at index 6k,
    // and vertex 0 is the bottom of the quad, which is why glyphHeight is v[0].y - v[1].y.
    ASSERT_EQ(v.size(), 30u);
    // Vertex 1 of each quad is its top-left corner.
    const float a = v[1].x, lineOne = v[1].y;
    const float glyphHeight = v[0].y - v[1].y;
    EXPECT_FLOAT_EQ(a, 9.5f);
    EXPECT_FLOAT_EQ(lineOne, 19.5f);
    EXPECT_FLOAT_EQ(v[6 + 1].x, v[2].x) << "b follows a";
    EXPECT_FLOAT_EQ(v[12 + 1].x, a) << "c starts the line";
    EXPECT_FLOAT_EQ(v[12 + 1].y, lineOne + glyphHeight);
    // An empty line moves down by the default font's line height.
    EXPECT_FLOAT_EQ(v[24 + 1].y, lineOne + 2 * glyphHeight + TextRenderer::LineHeight());
    EXPECT_FLOAT_EQ(renderer.ExtentHeight(), 3 * glyphHeight + TextRenderer::LineHeight());
    // v[8] and v[20] are vertex 2, the right edge, of the b and d quads. Adding 0.5 undoes the
    // pixel offset, and subtracting 10 removes the start position.
    EXPECT_FLOAT_EQ(renderer.ExtentWidth(), std::max(v[8].x, v[20].x) + 0.5f - 10);

    // Spaces advance by the default font's space width and draw nothing.
    TextRenderer spaced;
    spaced.SetText("a b", 3, nullptr, m_font);
    const std::vector<TextVertex>& s = spaced.PageVertices(0);
    // The space gets no quad, so "a b" yields two quads and 12 vertices.
    ASSERT_EQ(s.size(), 12u);
    EXPECT_FLOAT_EQ(s[6 + 1].x, s[2].x + TextRenderer::SpaceWidth());
}

TEST_F(TextRendererTest, DoubleByteCharactersNeedASecondFont)
{
    HFONT second = MakeFont(-20);
    struct Case {
        // Because the byte past the length is still present in the string, a renderer that reads
        // past the end would combine it with a final lead byte.
        std::string bytes; // the renderer is given all but the last byte
        bool secondFont;
        std::vector<uint16_t> codes;
    };
    // With the second font, a lead byte and trail byte become one code with the lead in the low
    // byte: B0 then A1 gives 0xA1B0. Without the second font, each byte becomes its own glyph.
    const Case cases[] = {
        {"\xB0\xA1.", true, {0xA1B0}},
        {"\xB0\xA1.", false, {0xB0, 0xA1}},
        {"x\xB0\xA1\xB0\xA1.", true, {'x', 0xA1B0}},
        // A lead byte at the end of the text stands alone: the byte after the text is not read.
        {"A\xB0Z", true, {'A', 0xB0}},
    };
    for (const Case& c : cases) {
        TextRenderer renderer;
        const int length = int(c.bytes.size()) - 1;
        renderer.SetText(c.bytes.data(), length, c.secondFont ? second : nullptr, m_font);
        EXPECT_EQ(Codes(renderer), c.codes) << c.bytes;
        size_t vertices = 0;
        for (UINT p = 0; p < renderer.PageCount(); ++p)
            vertices += renderer.PageVertices(p).size();
        size_t glyphs = 0;
        for (const GlyphRecord& g : renderer.Glyphs())
            glyphs += g.occurrences;
        // Each occurrence of each glyph must produce exactly one six-vertex quad, whichever fonts
        // were used.
        EXPECT_EQ(vertices, glyphs * 6) << c.bytes;
    }
    DeleteObject(second);
}

TEST_F(TextRendererTest, GlyphsOfMixedHeightsNeverOverlapOnAPage)
{
    HFONT small = MakeFont(-10);
    HFONT tall = MakeFont(-48);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, tall);
    SIZE tallSize {};
    // Measures the width of the tall double-byte glyph so the loop below knows when it will no
    // longer fit on the first shelf.
    GetTextExtentPoint32A(dc, "\xC3\x80", 2, &tallSize);
    SelectObject(dc, small);
    // Small glyphs until a tall one no longer fits beside them, so that the tall one opens the next
    // shelf; small glyphs after it, over more than that shelf; then enough tall ones for pages more.
    std::string text;
    int x = 0;
    char c = '!';
    // Adds small glyphs, counting one extra pixel each, until the running width reaches 256 minus
    // the tall glyph's width.
    for (; x < 256 - tallSize.cx; ++c) {
        SIZE size {};
        GetTextExtentPoint32A(dc, &c, 1, &size);
        x += size.cx + 1;
        text += c;
    }
    text += "\xC3\x80";
    for (; c < 127; ++c)
        if (c != 'j')
            text += c;
    // These 63 tall double-byte characters are there to overflow the first page; the test expects
    // at least two pages.
    for (int trail = 0x81; trail < 0xC0; ++trail)
        text += std::string("\xC3") + char(trail);
    SelectObject(dc, previous);
    DeleteDC(dc);

    TextRenderer renderer;
    renderer.SetText(text.data(), int(text.size()), tall, small);
    ASSERT_TRUE(renderer.IsBuilt());
    EXPECT_GE(renderer.PageCount(), 2u);
    const std::vector<GlyphRecord>& glyphs = renderer.Glyphs();
    // Checks every pair of glyphs once. Rectangles are half-open in texture coordinates, so
    // touching edges do not count as overlap.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphRecord& a = glyphs[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.uRight <= 1 && a.vBottom <= 1) << "glyph " << a.code;
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            const GlyphRecord& b = glyphs[j];
            const bool overlap
                = a.page == b.page && a.x < b.uRight && b.x < a.uRight && a.y < b.vBottom && b.y < a.vBottom;
            EXPECT_FALSE(overlap) << "glyphs " << a.code << " and " << b.code << " on page " << a.page;
        }
    }
    DeleteObject(small);
    DeleteObject(tall);
}

TEST_F(TextRendererTest, MoveShiftsTheVerticesAndTakesTheColour)
{
    TextRenderer renderer;
    renderer.colour = 0xFFFFFFFF;
    renderer.shadow = true;
    renderer.shadowDx = 2;
    renderer.shadowDy = 3;
    renderer.shadowColour = 0xFF000080;
    renderer.SetText("ab", 2, nullptr, m_font);
    ASSERT_NE(renderer.ShadowBuffer(), nullptr);
    const std::vector<TextVertex> before = BufferVertices(renderer.VertexBuffer());

    renderer.colour = 0xFF00FF00;
    // A Move to the current position with true leaves the buffer alone and keeps the old white
    // colour. Move with false rewrites the vertices in the new colour.
    renderer.Move(0, 0, true);
    EXPECT_EQ(BufferVertices(renderer.VertexBuffer())[0].colour, 0xFFFFFFFFu) << "a move to the same place";
    renderer.Move(0, 0, false);
    EXPECT_EQ(BufferVertices(renderer.VertexBuffer())[0].colour, 0xFF00FF00u);

    // Shifts every vertex by 5, 7 while keeping the texture coordinates, z of 0.9 and rhw of 1.
    // The shadow copy lies shadowDx, shadowDy further on, in shadowColour.
    renderer.Move(5, 7, true);
    const std::vector<TextVertex> moved = BufferVertices(renderer.VertexBuffer());
    const std::vector<TextVertex> shadow = BufferVertices(renderer.ShadowBuffer());
    ASSERT_EQ(moved.size(), before.size());
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_FLOAT_EQ(moved[i].x, before[i].x + 5);
        EXPECT_FLOAT_EQ(moved[i].y, before[i].y + 7);
        EXPECT_FLOAT_EQ(moved[i].u, before[i].u);
        EXPECT_FLOAT_EQ(moved[i].z, 0.9f);
        EXPECT_FLOAT_EQ(moved[i].rhw, 1.0f);
        EXPECT_FLOAT_EQ(shadow[i].x, moved[i].x + 2);
        EXPECT_FLOAT_EQ(shadow[i].y, moved[i].y + 3);
        EXPECT_EQ(shadow[i].colour, 0xFF000080u);
    }
    EXPECT_EQ(renderer.PositionX(), 5);
    EXPECT_EQ(renderer.PositionY(), 7);
}

TEST_F(TextRendererTest, SharedBitmapOutlivesAllButTheLastRenderer)
{
    auto first = std::make_unique<TextRenderer>();
    TextRenderer second;
    // Destroys the first renderer before the second builds; the second must still build, and
    // Release must return it to unbuilt.
    first.reset();
    second.SetText("ok", 2, nullptr, m_font);
    EXPECT_TRUE(second.IsBuilt());
    second.Release();
    EXPECT_FALSE(second.IsBuilt());
}

} // namespace text_renderer_test
} // namespace
