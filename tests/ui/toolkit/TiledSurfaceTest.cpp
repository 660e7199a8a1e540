// The tile arithmetic of the overlay surface and the screen quads' vertices, without a device (the
// pixels that reach the textures are a render test).

#include "engine/render/TextureManager.h"
#include "ui/toolkit/QuadPanel.h"
#include "ui/toolkit/ScreenQuad.h"

#include <gtest/gtest.h>

namespace {
namespace tiled_surface_test {

// Fixture that fixes the texture size limit at 256 x 256 so the tile counts below do not depend on
// the machine. The limit lives in the global g_TextureManager, so TearDown puts the saved caps
// back for later tests.
class Tiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = g_TextureManager.Caps();
        D3DCAPS9 caps {};
        caps.MaxTextureWidth = 256;
        caps.MaxTextureHeight = 256;
        g_TextureManager.SetCaps(caps);
    }
    void TearDown() override { g_TextureManager.SetCaps(saved); }
    D3DCAPS9 saved {};
};

TEST_F(Tiles, AnImageWiderThanTheTextureLimitSplitsIntoColumns)
{
    QuadPanel panel;
    // A 300 x 200 image under a 256 limit gives two columns (256 + 44 pixels) and one row.
    ASSERT_TRUE(panel.Create(RECT {0, 0, 300, 200}, 0, D3DFORMAT(0)));
    EXPECT_EQ(256u, panel.TileWidth());
    EXPECT_EQ(200u, panel.TileHeight());
    EXPECT_EQ(2u, panel.Columns());
    EXPECT_EQ(1u, panel.Rows());
    EXPECT_EQ(44u, panel.LastColumnWidth());
    EXPECT_EQ(64u, panel.LastColumnTextureWidth());
    EXPECT_EQ(200u, panel.LastRowTextureHeight());
    ASSERT_TRUE(panel.BuildQuads());
    EXPECT_FLOAT_EQ(1.0f, panel.Quad(0).Vertex(1).u);
    // The last column shows 44 of its 64 texture texels, so its right edge is u = 44 / 64 =
    // 0.6875.
    EXPECT_FLOAT_EQ(0.6875f, panel.Quad(1).Vertex(1).u);
    EXPECT_FLOAT_EQ(1.0f, panel.Quad(1).Vertex(2).v);

    // A null rectangle marks the whole image dirty, the second column included.
    panel.MarkDirty(nullptr);
    EXPECT_TRUE(panel.IsDirty(1, 0));
    panel.Upload(nullptr, D3DFMT_R8G8B8, 900, 0); // no pixels: nothing changes
    EXPECT_TRUE(panel.IsDirty(1, 0));

    QuadPanel other;
    ASSERT_TRUE(other.Create(RECT {0, 0, 300, 200}, 0, D3DFORMAT(0)));
    // Columns 0 and 1 start at x = 0 and x = 256, so x 10..30 falls in column 0 only.
    const RECT inOne {10, 20, 30, 40};
    other.MarkDirty(&inOne);
    EXPECT_TRUE(other.IsDirty(0, 0));
    EXPECT_FALSE(other.IsDirty(1, 0)) << "a rectangle inside one tile marks only that tile";
    EXPECT_EQ(30, other.DirtyRect(0, 0).right);

    EXPECT_FALSE(other.Create(RECT {0, 0, 0, 0}, 0, D3DFORMAT(0))) << "an empty image makes no tiles";
}

TEST_F(Tiles, AnchoredPanelAndQuadSetters)
{
    QuadPanel panel;
    // The position is the panel's centre: 400 - 200 / 2 = 300 and 300 - 100 / 2 = 250.
    ASSERT_TRUE(panel.Create(RECT {0, 0, 200, 100}, 256, D3DFORMAT(0)));
    panel.positionX = 400;
    panel.positionY = 300;
    ASSERT_TRUE(panel.BuildQuads());
    const RECT& r = panel.ScreenRect();
    EXPECT_EQ(300, r.left);
    EXPECT_EQ(250, r.top);
    EXPECT_EQ(500, r.right);
    EXPECT_EQ(350, r.bottom);
    // The vertex sits half a pixel left of the screen rectangle: 300 - 0.5.
    EXPECT_FLOAT_EQ(299.5f, panel.Quad(0).Vertex(0).x);

    ScreenQuad quad;
    struct Case {
        float alpha;
        uint32_t byte;
    };
    // Alpha is clamped to 0..1 before it is scaled into the colour's top byte, and 0.5 * 255 =
    // 127.5 ends up as 127.
    for (const Case& c : {Case {1.5f, 255}, Case {0.5f, 127}, Case {-1.0f, 0}}) {
        quad.SetAlpha(c.alpha, false);
        EXPECT_EQ(c.byte, quad.Vertex(0).colour >> 24) << c.alpha;
    }
    // Depth 0 gives rhw 0.1 and depth 1 gives 0.001.
    quad.SetDepth(0.0f, false);
    EXPECT_FLOAT_EQ(0.1f, quad.Vertex(2).rhw);
    quad.SetDepth(1.0f, false);
    EXPECT_FLOAT_EQ(0.001f, quad.Vertex(2).rhw);
}

} // namespace tiled_surface_test
} // namespace
