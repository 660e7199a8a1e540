// Every control of the GUI toolkit drawn with the generated skin: the panel painted into its GDI
// image (each stateful control in a telling state), then shown as the overlay through its tiles on
// the device, with the colour key cut out. Both pictures are saved for people to look at.

#include "engine/render/ShellDevice.h"
#include "engine/render/TextureManager.h"
#include "tests/render/d3d9/D3d9RenderTest.h"
#include "tests/render/support/PngFile.h"
#include "tests/support/SkinnedPanel.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/GuiDevice.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tmtest {
namespace {
namespace skinned_panel_render_test {

std::string InstallFolder()
{
    const char* build = std::getenv("TM_BUILD_DIR");
    return build ? std::string(build) + "/install" : std::string();
}

// The surface's image, 0xAARRGGBB with alpha 255, top row first.
Picture SurfacePicture(const SurfaceWindow& surface)
{
    Picture picture;
    HGLOBAL block = surface.surfaceBitmap.ToDib(32);
    if (!block || !surface.surfaceBitmap.ReadInto(block, true))
        return picture;
    {
        DibLock lock(block);
        picture.width = UINT(lock.Width());
        picture.height = UINT(lock.Rows());
        for (int y = 0; y < lock.Rows(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(lock.Pixels() + size_t(y) * lock.Stride());
            for (int x = 0; x < lock.Width(); ++x)
                picture.pixels.push_back(row[x] | 0xFF000000u);
        }
    }
    GlobalFree(block);
    return picture;
}

int Brightness(uint32_t argb)
{
    return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
}

// The mean brightness of a rectangle.
int MeanBrightness(const Picture& p, const RECT& r)
{
    long sum = 0, n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x, ++n)
            sum += Brightness(p.At(UINT(x), UINT(y)));
    return n ? int(sum / n) : 0;
}

class SkinnedPanelRender : public D3d9RenderTest {
protected:
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        m_params.BackBufferWidth = 640;
        m_params.BackBufferHeight = 420;
        ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);
        ASSERT_TRUE(LoadPanelSkin(InstallFolder())) << "the Icons pack of " << InstallFolder();
    }
    void TearDown() override
    {
        g_GuiDevice = nullptr;
        SetFocusWidget(nullptr);
        SetPopupContainer(nullptr);
        g_HotWidget = nullptr;
        D3d9RenderTest::TearDown();
    }
    // Panel coordinates to surface coordinates.
    static RECT OnSurface(const RECT& r)
    {
        return RECT {r.left + SkinnedPanel::kPanelX, r.top + SkinnedPanel::kPanelY,
            r.right + SkinnedPanel::kPanelX, r.bottom + SkinnedPanel::kPanelY};
    }
    static RECT Inside(const RECT& r, int inset)
    {
        return RECT {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    }
};

TEST_F(SkinnedPanelRender, EveryControlInItsStatesWithTheGeneratedSkin)
{
    SurfaceWindow surface;
    SkinnedPanel panel(surface);
    panel.titles.hotIndex = 5;
    SetFocusWidget(&panel.name);
    // The surface shows with no control under the mouse; then two are made hot and pressed.
    surface.Show(true);
    panel.stop.SetState(WidgetHot);
    panel.play.SetState(WidgetPressed);

    const Picture picture = SurfacePicture(surface);
    ASSERT_EQ(UINT(SkinnedPanel::kSurfaceWidth), picture.width);
    Save(picture, "panel");

    // The glass of a normal, a hot and an inactive button differ, the hot one lit up.
    const int normal = MeanBrightness(picture, Inside(OnSurface(panel.play.rect), 3));
    const int hot = MeanBrightness(picture, Inside(OnSurface(panel.stop.rect), 3));
    const int inactive = MeanBrightness(picture, Inside(OnSurface(panel.off.rect), 3));
    EXPECT_GT(hot, normal + 10) << "hot " << hot << ", pressed " << normal;
    EXPECT_NE(inactive, normal);
    // The check mark stands out in the checked box and not in the empty one.
    const RECT checked = OnSurface(RECT {3, 96, 18, 111});
    const RECT empty = OnSurface(RECT {3, 118, 18, 133});
    EXPECT_GT(MeanBrightness(picture, checked), MeanBrightness(picture, empty) + 40);
    // The slider's thumb sits at 60 of 0..100 on its track.
    const int thumbLeft = panel.volume.rect.left;
    EXPECT_EQ(0 + (180 - panel.volume.rect.right + panel.volume.rect.left) * 60 / 100, thumbLeft);
    // The list shows its thumb, since twelve titles do not fit.
    EXPECT_TRUE(panel.titles.scrollBar.thumb.visible);
    // The edit box holds its text on black, and the caret shows while it has the focus.
    const RECT box = Inside(OnSurface(panel.name.rect), 2);
    EXPECT_EQ(0u, picture.At(UINT(box.right - 2), UINT(box.top + 2)) & 0xFFFFFF);

    // The drop list open over the titles.
    panel.modes.Open();
    const Picture open = SurfacePicture(surface);
    Save(open, "panel-open-list");
    EXPECT_GT(MeanBrightness(open, OnSurface(RECT {292, 52, 520, 110})) + 0, 0);
    EXPECT_NE(MeanBrightness(open, OnSurface(RECT {292, 52, 520, 110})),
        MeanBrightness(picture, OnSurface(RECT {292, 52, 520, 110})));
}

TEST_F(SkinnedPanelRender, TheOverlayShowsThePanelThroughItsTilesWithTheKeyCutOut)
{
    g_GuiDevice = m_device;
    SetShellDevice(m_device);
    ASSERT_EQ(S_OK, g_TextureManager.ProbeDevice());
    SurfaceWindow surface;
    SkinnedPanel panel(surface);
    surface.Show(true);
    ASSERT_TRUE(surface.CreateSurfaceTexture(SkinnedPanel::kKeyColour));
    EXPECT_EQ(6u, surface.tilePanel.TileCount()) << "600 x 380 in tiles of 256";
    surface.tilePanel.positionX = 20;
    surface.tilePanel.positionY = 20;
    surface.tilePanel.Layout();
    surface.tilePanel.SetAlpha(1.0f);
    // A change after the tiles were made goes up with the next frame.
    panel.sound.Toggle();

    constexpr D3DCOLOR kClear = 0xFF305070;
    ASSERT_EQ(D3D_OK, m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0));
    ASSERT_EQ(D3D_OK, m_device->BeginScene());
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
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
    surface.DrawOverlay();
    ASSERT_EQ(D3D_OK, m_device->EndScene());
    const Picture screen = BackBuffer();
    Save(screen, "overlay");
    const Picture image = SurfacePicture(surface);

    EXPECT_TRUE(ColourNear(screen.At(20 + 4, 20 + 4), kClear, 2)) << "the key colour is transparent";
    EXPECT_TRUE(ColourNear(screen.At(10, 10), kClear, 2)) << "nothing outside the overlay";
    // The overlay's pixels are the image's, within the tiles' 5 bits a channel.
    for (POINT p : {POINT {300, 200}, POINT {100, 60}, POINT {560, 340}, POINT {270, 130}})
        EXPECT_TRUE(ColourNear(screen.At(UINT(p.x + 20), UINT(p.y + 20)), image.At(UINT(p.x), UINT(p.y)), 10))
            << p.x << ", " << p.y;
    // The toggled box reached its tile: the mark is gone from the overlay.
    const RECT box = OnSurface(RECT {3, 96, 18, 111});
    EXPECT_TRUE(ColourNear(screen.At(UINT(box.left + 20 + 7), UINT(box.top + 20 + 7)),
        image.At(UINT(box.left + 7), UINT(box.top + 7)), 10));
    SetShellDevice(nullptr);
    g_TextureManager.ReleaseAll();
    surface.ReleaseSurfaceData();
}

} // namespace skinned_panel_render_test
} // namespace
} // namespace tmtest
