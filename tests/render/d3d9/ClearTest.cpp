#include "tests/render/d3d9/D3d9RenderTest.h"

namespace tmtest {
namespace {

using D3d9Clear = D3d9RenderTest;

// A quad over a width x height target at depth z, depth-tested (less or equal) and written.
void DrawDepthQuad(IDirect3DDevice9* device, UINT width, UINT height, float z, D3DCOLOR colour)
{
    const float right = static_cast<float>(width) - 0.5f;
    const float bottom = static_cast<float>(height) - 0.5f;
    const ScreenVertex quad[4] = {
        {-0.5f, -0.5f, z, 1.0f, colour, 0.0f, 0.0f},
        {right, -0.5f, z, 1.0f, colour, 1.0f, 0.0f},
        {right, bottom, z, 1.0f, colour, 1.0f, 1.0f},
        {-0.5f, bottom, z, 1.0f, colour, 0.0f, 1.0f},
    };
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetFVF(kScreenFvf);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
    device->EndScene();
}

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

TEST_F(D3d9Clear, RectanglesClearEveryBufferNamedAndNoOther)
{
    IDirect3DTexture9* second = nullptr;
    ASSERT_EQ(m_device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                  D3DPOOL_DEFAULT, &second, nullptr),
        D3D_OK);
    IDirect3DSurface9* secondSurface = nullptr;
    second->GetSurfaceLevel(0, &secondSurface);
    ASSERT_EQ(m_device->SetRenderTarget(1, secondSurface), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    // Both targets and the depth buffer inside the first rectangle, the targets alone inside the
    // second, the depth buffer alone inside the third.
    const D3DRECT both = {8, 8, 24, 24};
    const D3DRECT colourOnly = {40, 8, 48, 16};
    const D3DRECT depthOnly = {40, 40, 48, 48};
    ASSERT_EQ(m_device->Clear(1, &both, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 0.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Clear(1, &colourOnly, D3DCLEAR_TARGET, 0xFF0000FF, 0.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Clear(1, &depthOnly, D3DCLEAR_ZBUFFER, 0xFF00FF00, 0.0f, 0), D3D_OK);
    const Picture secondPicture = ReadPicture(secondSurface);
    ASSERT_EQ(m_device->SetRenderTarget(1, nullptr), D3D_OK);
    // What passes a depth test at 0.5 shows where the depth buffer stayed at 1.
    DrawDepthQuad(m_device, kWidth, kHeight, 0.5f, 0xFFFFFFFF);
    const Picture picture = BackBuffer();
    Save(picture);

    const struct {
        UINT x, y;
        uint32_t backBuffer, second;
    } cases[] = {
        {8, 8, 0xFFFF0000, 0xFFFF0000},
        {23, 23, 0xFFFF0000, 0xFFFF0000},
        {24, 23, 0xFFFFFFFF, 0xFF000000},
        {40, 8, 0xFFFFFFFF, 0xFF0000FF}, // its depth stayed at 1: the quad covers the colour
        {47, 15, 0xFFFFFFFF, 0xFF0000FF},
        {40, 40, 0xFF000000, 0xFF000000}, // its colour stayed, the quad is behind its depth
        {48, 48, 0xFFFFFFFF, 0xFF000000},
        {2, 60, 0xFFFFFFFF, 0xFF000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(picture.At(c.x, c.y), c.backBuffer) << c.x << "," << c.y;
        EXPECT_EQ(secondPicture.At(c.x, c.y), c.second) << c.x << "," << c.y;
    }
    secondSurface->Release();
    second->Release();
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
