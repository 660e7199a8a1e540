// Textures made by the D3DX loaders as the device samples them, and surface copies out of render
// targets.

#include "tests/platform/image/ImageFiles.h"
#include "tests/platform/texture/QuadrantPictures.h"
#include "tests/render/d3d9/D3d9RenderTest.h"

#include <d3dx9.h>

namespace tmtest {
namespace {

using texturetest::QuadrantPicture;

class D3dxTextureRender : public D3d9RenderTest {
protected:
    // Point filtering makes each pixel take exactly one texel, and with no lighting, depth or
    // culling a quad draws whichever way its corners wind.
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }

    // The texture drawn over the screen rectangle, untinted.
    void Draw(IDirect3DTexture9* texture, float left, float top, float right, float bottom)
    {
        // The half-pixel shift lines texel centres up with pixel centres; white vertices leave the
        // texture's colour as it is under stage 0's default modulate.
        const ScreenVertex quad[4] = {{left - 0.5f, top - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
            {right - 0.5f, top - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
            {left - 0.5f, bottom - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
            {right - 0.5f, bottom - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
        m_device->SetTexture(0, texture);
        m_device->SetFVF(kScreenFvf);
        m_device->BeginScene();
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
        m_device->EndScene();
        // The texture is unbound so the caller can release it without leaving it bound.
        m_device->SetTexture(0, nullptr);
    }
};

class D3dxPictureRender : public D3dxTextureRender, public ::testing::WithParamInterface<QuadrantPicture> { };

TEST_P(D3dxPictureRender, SamplesAsDecoded)
{
    const QuadrantPicture& picture = GetParam();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        D3DXCreateTextureFromFileInMemory(m_device, picture.file.data(), UINT(picture.file.size()), &texture),
        D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Draw(texture, 0, 0, float(kWidth), float(kHeight));
    texture->Release();

    const Picture shown = BackBuffer();
    Save(shown);
    // Samples the centre of each quadrant, away from borders where rounding could pick a
    // neighbour's texel; x = kWidth / 4 with side 8 maps to texel 2.
    for (unsigned y : {kHeight / 4, kHeight * 3 / 4})
        for (unsigned x : {kWidth / 4, kWidth * 3 / 4}) {
            const uint32_t expected
                = ExpectedAt(picture, x * picture.side / kWidth, y * picture.side / kHeight);
            EXPECT_TRUE(ColourNear(shown.At(x, y), expected, 1, true)) << "at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, D3dxPictureRender, ::testing::ValuesIn(texturetest::QuadrantPictures()),
    [](const ::testing::TestParamInfo<QuadrantPicture>& info) { return std::string(info.param.name); });

TEST_F(D3dxTextureRender, EveryLevelReachesTheDevice)
{
    // 4 x 4, 2 x 2 and 1 x 1 levels in red, green and blue.
    std::string data;
    // Each level is one colour and the side halves from 4 to 1, so the colour seen tells which
    // level was sampled.
    unsigned side = 4;
    for (const uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        for (unsigned i = 0; i < side * side; ++i)
            data += imagetest::Le32(colour);
        side /= 2;
    }
    const std::string dds = imagetest::DdsRgb(4, 4, 3, true, data);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, dds.data(), UINT(dds.size()), &texture), D3D_OK);
    // All three levels must have loaded, or the draws below could not tell them apart.
    ASSERT_EQ(texture->GetLevelCount(), 3u);

    // Direct3D 9's default mip filter is none, which samples only level 0; point mip filtering
    // picks the level that matches the minification.
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Draw(texture, 8, 8, 12, 12); // one texel a pixel: level 0
    Draw(texture, 20, 8, 22, 10); // two texels a pixel: level 1
    Draw(texture, 30, 8, 31, 9); // the whole texture in a pixel: level 2
    texture->Release();

    const Picture shown = BackBuffer();
    Save(shown);
    // (9, 9) lies in the 8..12 quad, (20, 8) in the 20..22 quad, and (30, 8) is the last quad's
    // single pixel.
    EXPECT_TRUE(ColourNear(shown.At(9, 9), 0xFFFF0000, 1));
    EXPECT_TRUE(ColourNear(shown.At(20, 8), 0xFF00FF00, 1));
    EXPECT_TRUE(ColourNear(shown.At(30, 8), 0xFF0000FF, 1));
}

TEST_F(D3dxTextureRender, CopiesOutOfARenderTarget)
{
    IDirect3DTexture9* target = nullptr;
    // A default-pool render target cannot be locked, so its contents are copied into scratch
    // surfaces with D3DX and read from there.
    ASSERT_EQ(m_device->CreateTexture(
                  4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        D3D_OK);
    IDirect3DSurface9 *targetSurface = nullptr, *backBuffer = nullptr;
    target->GetSurfaceLevel(0, &targetSurface);
    m_device->GetRenderTarget(0, &backBuffer);
    ASSERT_EQ(m_device->SetRenderTarget(0, targetSurface), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    const D3DRECT right = {2, 0, 4, 4};
    // Clear writes without blending, so the right half keeps alpha 0x80 exactly.
    m_device->Clear(1, &right, D3DCLEAR_TARGET, 0x80A0C0E0, 1.0f, 0);
    m_device->SetRenderTarget(0, backBuffer);

    IDirect3DSurface9 *copy = nullptr, *halved = nullptr;
    m_device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &copy, nullptr);
    m_device->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &halved, nullptr);
    // With no filter, the 4 x 4 copy is exact texel for texel.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(
                  copy, nullptr, nullptr, targetSurface, nullptr, nullptr, D3DX_FILTER_NONE, 0),
        D3D_OK);
    // The box filter averages 2 x 2 blocks, and each block lies wholly in one half, so the halved
    // surface holds the two clear colours unchanged.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(
                  halved, nullptr, nullptr, targetSurface, nullptr, nullptr, D3DX_FILTER_BOX, 0),
        D3D_OK);
    const Picture whole = ReadPicture(copy), half = ReadPicture(halved);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(whole.At(x, y), x < 2 ? 0xFF204060u : 0x80A0C0E0u) << x << ", " << y;
    for (UINT y = 0; y < 2; ++y) {
        EXPECT_EQ(half.At(0, y), 0xFF204060u);
        EXPECT_EQ(half.At(1, y), 0x80A0C0E0u);
    }
    // GetSurfaceLevel and GetRenderTarget added references, so both surfaces are released along
    // with the texture.
    copy->Release();
    halved->Release();
    backBuffer->Release();
    targetSurface->Release();
    target->Release();
}

} // namespace
} // namespace tmtest
