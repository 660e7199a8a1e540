#include "tests/render/d3d9/D3d9RenderTest.h"

namespace tmtest {
namespace {

using D3d9Clear = D3d9RenderTest;

TEST_F(D3d9Clear, WholeTargetThenRectanglesInsideTheViewport)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x005555FF, 1.0f, 0), D3D_OK);
    Picture all = BackBuffer();
    EXPECT_EQ(all.At(0, 0) & 0xFFFFFF, 0x5555FFu);
    EXPECT_EQ(all.At(kWidth - 1, kHeight - 1) & 0xFFFFFF, 0x5555FFu);

    // Two rectangles, the second partly outside a viewport that covers the right half.
    D3DVIEWPORT9 viewport = {32, 0, 32, 64, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    const D3DRECT rects[] = {{40, 4, 44, 8}, {20, 30, 50, 34}};
    ASSERT_EQ(m_device->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    Picture picture = BackBuffer();
    Save(picture);
    EXPECT_EQ(picture.At(40, 4), 0xFFFF0000u);
    EXPECT_EQ(picture.At(43, 7), 0xFFFF0000u);
    EXPECT_EQ(picture.At(44, 7) & 0xFFFFFF, 0x5555FFu); // right edge excluded
    EXPECT_EQ(picture.At(43, 8) & 0xFFFFFF, 0x5555FFu); // bottom edge excluded
    EXPECT_EQ(picture.At(32, 30), 0xFFFF0000u);
    EXPECT_EQ(picture.At(31, 30) & 0xFFFFFF, 0x5555FFu); // outside the viewport
    EXPECT_EQ(picture.At(49, 33), 0xFFFF0000u);
}

TEST_F(D3d9Clear, RefusesDepthWithoutDepthSurfaceAndRectanglesWithoutList)
{
    EXPECT_EQ(m_device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(BackBuffer().At(5, 5), 0xFF00FF00u);
}

} // namespace
} // namespace tmtest
