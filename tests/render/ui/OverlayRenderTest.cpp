// The overlay as a user sees it: the GUI root built from the install folder's layout with each of
// its five panels, drawn through its tiles over a stand-in for the scene, and the tool menu with
// an item lit. The pictures are saved for people to look at.

#include "engine/render/ShellDevice.h"
#include "engine/render/TextureManager.h"
#include "services/AdapterEnumeration.h"
#include "services/FrameTimer.h"
#include "services/UserSetRecord.h"
#include "tests/render/d3d9/D3d9RenderTest.h"
#include "tests/support/OverlayBed.h"
#include "tests/support/TempDir.h"
#include "ui/app/ColourPanel.h"
#include "ui/app/CreditsPanel.h"
#include "ui/app/FishPanel.h"
#include "ui/app/Playlist.h"
#include "ui/toolkit/GuiDevice.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace tmtest {
namespace {
namespace overlay_render_test {

constexpr UINT kScreenWidth = 800;
constexpr UINT kScreenHeight = 600;

class OverlayRender : public D3d9RenderTest {
protected:
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        m_params.BackBufferWidth = kScreenWidth;
        m_params.BackBufferHeight = kScreenHeight;
        ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);
        g_GuiDevice = m_device;
        SetShellDevice(m_device);
        ASSERT_EQ(S_OK, g_TextureManager.ProbeDevice());
    }
    void TearDown() override
    {
        m_bed.reset();
        g_TextureManager.ReleaseAll();
        g_GuiDevice = nullptr;
        SetShellDevice(nullptr);
        D3d9RenderTest::TearDown();
    }

    // A dark blue sea with lighter bands, then the GUI's frame.
    Picture Frame()
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0C3A5C, 1.0f, 0);
        for (int band = 0; band < 6; ++band) {
            const D3DRECT r {0, band * 100, LONG(kScreenWidth), band * 100 + 40};
            m_device->Clear(1, &r, D3DCLEAR_TARGET, 0xFF14557A, 1.0f, 0);
        }
        m_device->BeginScene();
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_bed->root->Render();
        m_device->EndScene();
        return BackBuffer();
    }

    std::unique_ptr<OverlayBed> m_bed = std::make_unique<OverlayBed>();
};

TEST_F(OverlayRender, EveryPanelOverTheScene)
{
    // A playlist of titles that are not there: their rows show why in red.
    TempDir dir;
    const std::string list = dir.file("Musics.txt");
    ASSERT_TRUE(WriteFile(list, dir.file("Harbour lights.mp3") + "\n" + dir.file("Moon jellies.ogg") + "\n"));
    g_Playlist.Init(nullptr, list.c_str(), g_UserSet);
    // The adapter's modes, for the options' list.
    ASSERT_EQ(AdapterEnumeration::Instance().Enumerate(m_d3d, 0, nullptr), S_OK);
    OverlayRoot& root = *m_bed->root;
    m_bed->ShowPanels(int(kScreenWidth), int(kScreenHeight));
    ASSERT_TRUE(root.IsShown());
    const char* names[5] = {"fish", "colours", "options", "music", "credits"};
    for (int tab = 0; tab < 5; ++tab) {
        root.SwitchPanel(OverlayRoot::kFishTab + tab);
        for (int i = 0; i < 30; ++i)
            root.Tick(0.1f);
        Save(Frame(), names[tab]);
    }
    root.SwitchPanel(OverlayRoot::kFishTab);
    g_Playlist.Clear();
}

TEST_F(OverlayRender, TheFishPanelDuringTheAutomaticCycleAndAHint)
{
    OverlayRoot& root = *m_bed->root;
    g_UserSet->catalogueOptions = 0x1;
    m_bed->ShowPanels(int(kScreenWidth), int(kScreenHeight));
    g_FrameTimer.Start(4.0);
    // Hovering the own-list button until its hint shows.
    const POINT button = m_bed->CentreOf(static_cast<FishPanel*>(root.FishPanel())->ownListButton);
    m_bed->Move(button.x, button.y);
    for (int i = 0; i < 5; ++i)
        Frame();
    Save(Frame(), "cycle");
    g_UserSet->catalogueOptions = 0x2;
}

TEST_F(OverlayRender, TheToolMenuWithAnItemLit)
{
    OverlayRoot& root = *m_bed->root;
    root.LoadSkin();
    g_FrameTimer.Start(10.0);
    root.ToggleToolMenu(400, 300);
    ASSERT_TRUE(root.IsPopupMenuOpen());
    m_bed->Move(400 - 112 + 10 + 51 + 25, 300 - 42 + 30);
    EXPECT_EQ(1, root.menu.hovered);
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(1.0f, root.menu.fade) << "faded in over a second of frames";
    Save(Frame(), "menu");
}

TEST_F(OverlayRender, TheSpeciesCaptionReadsOverBrightWater)
{
    // The caption of the followed fish over water lit pale by the caustics, with the program's
    // 24-point caption font.
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3D_OK,
        D3DXCreateFontA(m_device, 24, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            DEFAULT_QUALITY, 0, "Arial", &font));
    m_bed->scene.followed = unsigned(m_bed->catalogue.GetTankIds()[0]);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFB4E6D2, 1.0f, 0);
    m_device->BeginScene();
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_bed->catalogue.DrawSpeciesCaption(font, int(kScreenWidth), int(kScreenHeight), 1.0f);
    m_device->EndScene();
    const Picture picture = BackBuffer();
    Save(picture, "caption");
    font->Release();

    // Every pale letter pixel has a dark pixel beside it, so the letters stand apart from the water.
    auto luma = [](uint32_t c) { return (((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10; };
    int letters = 0, edged = 0;
    for (UINT y = 2; y + 2 < picture.height; ++y)
        for (UINT x = 2; x + 2 < picture.width; ++x) {
            const uint32_t c = picture.At(x, y);
            if (((c >> 8) & 0xFF) < 240 || ((c >> 16) & 0xFF) < 140 || (c & 0xFF) < 140 || luma(c) < 200)
                continue;
            ++letters;
            uint32_t darkest = 255;
            for (UINT v = y - 2; v <= y + 2; ++v)
                for (UINT u = x - 2; u <= x + 2; ++u)
                    darkest = std::min(darkest, luma(picture.At(u, v)));
            edged += darkest < 90;
        }
    ASSERT_GT(letters, 300) << "the caption is drawn";
    EXPECT_GT(edged, letters * 95 / 100) << edged << " of " << letters << " letter pixels have a dark edge";
}

} // namespace overlay_render_test
} // namespace
} // namespace tmtest
