// The text renderer's glyph pages drawn on the device with the overlay's 2D states.

#include "tests/render/font/FontRenderTest.h"

#include "platform/d3d9/D3d9TestHooks.h"
#include "ui/toolkit/GuiDevice.h"
#include "ui/toolkit/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tmtest {
namespace {

// Publishes the fixture's device in g_GuiDevice only between SetUp and TearDown. The global is set
// after the base SetUp has reset the device, and it is cleared before the base TearDown runs.
class TextRendererRender : public FontRenderTest {
protected:
    void SetUp() override
    {
        FontRenderTest::SetUp();
        g_GuiDevice = m_device;
    }
    void TearDown() override
    {
        g_GuiDevice = nullptr;
        FontRenderTest::TearDown();
    }
    // What the saver sets before the overlay draws: blending by alpha, no depth, texture times
    // diffuse colour, linear sampling.
    void OverlayStates()
    {
        // None of these calls is checked; a state the device rejects shows up only in the
        // pictures.
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (auto type : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
            m_device->SetTextureStageState(0, type, D3DTOP_MODULATE);
        for (auto type : {D3DTSS_COLORARG1, D3DTSS_ALPHAARG1})
            m_device->SetTextureStageState(0, type, D3DTA_TEXTURE);
        for (auto type : {D3DTSS_COLORARG2, D3DTSS_ALPHAARG2})
            m_device->SetTextureStageState(0, type, D3DTA_DIFFUSE);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    // Where the renderer's page p puts its quads.
    static RECT PageArea(const TextRenderer& renderer, UINT page)
    {
        // The area starts inverted, so the first vertex sets all four edges. Adding 0.5 before
        // truncating rounds non-negative positions to the nearest pixel: x = 11.6 gives 12. A page
        // with no vertices keeps the inverted area, and FindInk then counts nothing in it.
        RECT area {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const TextVertex& v : renderer.PageVertices(page)) {
            area.left = std::min(area.left, LONG(v.x + 0.5f));
            area.top = std::min(area.top, LONG(v.y + 0.5f));
            area.right = std::max(area.right, LONG(v.x + 0.5f));
            area.bottom = std::max(area.bottom, LONG(v.y + 0.5f));
        }
        return area;
    }
};

TEST_F(TextRendererRender, GlyphPagesDrawTheString)
{
    struct Case {
        const char* name;
        std::string text;
        int height;
        bool shadow;
        POINT at;
    };
    // A negative height asks CreateFontA for a character height in pixels. The second case uses
    // 56-pixel glyphs and three lines, so its glyphs need more than one page.
    const Case cases[] = {
        {"hint", "Hello, fish! Drop food with F.", -16, true, {12, 40}},
        // Large glyphs fill two pages.
        {"pages", "ABCDEFGHIJKL\nMNOPQRSTUVWX\nYZ0123456789", -56, false, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HFONT font = CreateFontA(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
        TextRenderer renderer;
        renderer.shadow = c.shadow;
        renderer.Move(c.at.x, c.at.y, false);
        renderer.SetText(c.text.data(), int(c.text.size()), nullptr, font);
        // Drawing only makes sense once SetText has built the pages, so the case stops here
        // otherwise.
        ASSERT_TRUE(renderer.IsBuilt());

        BeginFrame();
        OverlayStates();
        renderer.Draw();
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        const Picture picture = BackBuffer();
        SaveText(picture, c.name);

        // Ink stays within the laid-out extent (moved by the shadow's offset), the text shows in the
        // renderer's colour and the shadow in black.
        const int shadowX = c.shadow ? renderer.shadowDx : 0, shadowY = c.shadow ? renderer.shadowDy : 0;
        // For "hint" at (12, 40), the expected box is the laid-out width and height from (12, 40),
        // grown right and down by the shadow's offset; without a shadow, the offset is 0.
        const RECT extent {c.at.x, c.at.y, c.at.x + LONG(renderer.ExtentWidth()) + shadowX,
            c.at.y + LONG(renderer.ExtentHeight()) + shadowY};
        const Ink ink = FindInk(picture, kBackground);
        EXPECT_TRUE(Inside(ink.box, extent)) << Show(ink.box) << " outside " << Show(extent);
        int text = 0, shadow = 0;
        for (uint32_t pixel : picture.pixels) {
            // Text pixels are counted with tolerance 0 and shadow pixels with tolerance 8, so
            // blended edge pixels seldom add to either count.
            text += ColourNear(pixel, renderer.colour, 0);
            shadow += ColourNear(pixel, 0xFF000000, 8);
        }
        EXPECT_GT(text, 100);
        // This checks both ways round: a case without a shadow must draw no near-black pixel, and
        // a case with one must draw at least one.
        EXPECT_EQ(shadow > 0, c.shadow);
        // Every page's glyphs show where its quads are.
        for (UINT p = 0; p < renderer.PageCount(); ++p)
            EXPECT_GT(FindInk(picture, kBackground, PageArea(renderer, p)).count, 50) << "page " << p;
        if (std::string(c.name) == "pages") {
            EXPECT_GE(renderer.PageCount(), 2u);
        }
        // The renderer is released before its font is deleted, once per case, so the next case
        // starts from a new renderer and font.
        renderer.Release();
        DeleteObject(font);
    }
}

TEST_F(TextRendererRender, GlyphPagesSurviveADeviceReset)
{
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    TextRenderer renderer;
    renderer.Move(30, 30, false);
    renderer.SetText("Managed pages", 13, nullptr, font);
    // Draws the same renderer in each frame without calling SetText again; the EndScene result is
    // not checked here.
    auto draw = [&] {
        BeginFrame();
        OverlayStates();
        renderer.Draw();
        m_device->EndScene();
        return FindInk(BackBuffer(), kBackground);
    };
    const Ink before = draw();
    platform::d3d9::ScheduleDeviceLoss(m_device, 1, 0);
    // The scheduled loss must appear on this Present, and the device must then be ready for a
    // reset rather than still lost.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The reset reuses the text-sized parameters from SetUp, so the frame after it has the same
    // size as the one before.
    ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);
    const Ink after = draw();
    EXPECT_GT(before.count, 100);
    // The same count and the same box after the reset mean that the glyph pages still hold their
    // glyphs, because the renderer was not rebuilt. The boxes are compared as strings so that a
    // failure prints both of them.
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(Show(after.box), Show(before.box));
    renderer.Release();
    DeleteObject(font);
}

} // namespace
} // namespace tmtest
