// The device text font: its glyphs drawn with GDI into the atlas and back onto the screen as quads.

#include "services/BitmapFont.h"
#include "tests/render/d3d9/D3d9RenderTest.h"

#include <memory>

namespace tmtest {
namespace {

class BitmapFontTest : public D3d9RenderTest {
protected:
    // Builds a bold Arial font of size 12 on the fixture's device. Both device steps must succeed
    // before any DrawText.
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        m_font = std::make_unique<BitmapFont>("Arial", 12, BitmapFont::kBold);
        ASSERT_EQ(m_font->CreateDeviceObjects(m_device), S_OK);
        ASSERT_EQ(m_font->ResetDeviceObjects(), S_OK);
    }
    // Releases in the reverse order of SetUp: the font's objects are lost, then deleted, before
    // the fixture's device goes.
    void TearDown() override
    {
        m_font->LoseDeviceObjects();
        m_font->DeleteDeviceObjects();
        m_font.reset();
        D3d9RenderTest::TearDown();
    }

    Picture Draw(const char* text, DWORD flags = 0)
    {
        // The opaque black clear means any pixel with more than half green can only come from the
        // yellow text drawn at (2,2).
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->BeginScene();
        EXPECT_EQ(m_font->DrawText(2, 2, 0xFFFFFF00, text, flags), S_OK);
        m_device->EndScene();
        return BackBuffer();
    }

    // Rows that hold a lit pixel, as a bit per row (rows 0-63).
    static uint64_t LitRows(const Picture& picture)
    {
        // Bit y is set when any pixel of row y has green above 0x80.
        uint64_t rows = 0;
        for (UINT y = 0; y < picture.height; ++y)
            for (UINT x = 0; x < picture.width; ++x)
                if ((picture.At(x, y) & 0x0000FF00) > 0x00008000)
                    rows |= uint64_t(1) << y;
        return rows;
    }

    std::unique_ptr<BitmapFont> m_font;
};

TEST_F(BitmapFontTest, DrawsItsGlyphsInTheColourGiven)
{
    EXPECT_EQ(m_font->AtlasSize(), 256);
    const Picture picture = Draw("Tide");
    Save(picture);
    int lit = 0;
    for (UINT y = 0; y < picture.height; ++y) {
        for (UINT x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.At(x, y);
            // Green above half marks a glyph pixel. Yellow 0xFFFF00 carries no blue, and text
            // starting at row 2 is expected to stay within the first 24 rows.
            if ((pixel & 0x00FF00) > 0x8000) {
                ++lit;
                EXPECT_EQ(pixel & 0xFF, 0u) << "yellow has no blue";
                EXPECT_LT(y, 24u);
            }
        }
    }
    EXPECT_GT(lit, 30);
}

TEST_F(BitmapFontTest, SkipsCharactersOutsideItsTableAndBreaksLines)
{
    const Picture plain = Draw("AB");
    // 0x80, 0xFF, 0x01 and tab are expected to leave no mark and no advance, so this picture must
    // equal the one for plain "AB".
    const Picture odd = Draw("A\x80\xff\x01\tB");
    Save(odd, "odd");
    EXPECT_EQ(odd.pixels, plain.pixels) << "characters without a glyph neither draw nor move the pen";

    const uint64_t oneLine = LitRows(Draw("A"));
    const uint64_t twoLines = LitRows(Draw("A\nA"));
    EXPECT_NE(oneLine, 0u);
    // Every row lit by one A stays lit, and some new row lights up, so the newline moved the pen
    // down.
    EXPECT_EQ(twoLines & oneLine, oneLine);
    EXPECT_NE(twoLines & ~oneLine, 0u) << "the second line lies below the first";

    // This font is never given device objects, so DrawText must fail with E_FAIL.
    BitmapFont unmade("Arial", 12, 0);
    EXPECT_EQ(unmade.DrawText(0, 0, 0xFFFFFFFF, "x", 0), E_FAIL);
}

} // namespace
} // namespace tmtest
