// Pre-transformed vertices follow Direct3D 9's pixel rule: pixel centres are at integer positions,
// so a quad from (x - 0.5, y - 0.5) maps each texel onto exactly one pixel.

#include "tests/render/d3d9/D3d9RenderTest.h"

namespace tmtest {
namespace {

using D3d9PixelRule = D3d9RenderTest;

void DrawQuad(IDirect3DDevice9* device, float left, float top, float right, float bottom, D3DCOLOR colour)
{
    const ScreenVertex quad[4] = {
        {left, top, 0.5f, 1.0f, colour, 0.0f, 0.0f},
        {right, top, 0.5f, 1.0f, colour, 1.0f, 0.0f},
        {right, bottom, 0.5f, 1.0f, colour, 1.0f, 1.0f},
        {left, bottom, 0.5f, 1.0f, colour, 0.0f, 1.0f},
    };
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
}

TEST_F(D3d9PixelRule, TexelsLandOnExactPixels)
{
    // 8 x 8 texels, each a different colour.
    std::vector<uint32_t> texels(64);
    for (UINT i = 0; i < 64; ++i)
        texels[i] = 0xFF000000u | (i * 4) << 16 | (255 - i * 4) << 8 | ((i % 8) * 32);
    IDirect3DTexture9* texture = MakeTexture(8, 8, texels);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Linear filtering too: at texel centres it returns the texel itself.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    DrawQuad(m_device, 10 - 0.5f, 20 - 0.5f, 18 - 0.5f, 28 - 0.5f, 0xFFFFFFFF);
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
    texture->Release();

    Picture picture = BackBuffer();
    Save(picture);
    for (UINT y = 0; y < 8; ++y) {
        for (UINT x = 0; x < 8; ++x)
            ASSERT_EQ(picture.At(10 + x, 20 + y), texels[y * 8 + x]) << x << "," << y;
    }
    // Nothing outside the 8 x 8 block.
    for (UINT i = 0; i < 10; ++i) {
        EXPECT_EQ(picture.At(9, 20 + i % 8), 0xFF000000u);
        EXPECT_EQ(picture.At(18, 20 + i % 8), 0xFF000000u);
        EXPECT_EQ(picture.At(10 + i % 8, 19), 0xFF000000u);
        EXPECT_EQ(picture.At(10 + i % 8, 28), 0xFF000000u);
    }
}

TEST_F(D3d9PixelRule, EdgesThroughPixelCentresCoverTopAndLeftOnly)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Edges exactly on the centres of pixels 4 and 8: pixels 4..7 are covered.
    DrawQuad(m_device, 4, 4, 8, 8, 0xFF00FF00);
    m_device->EndScene();
    Picture picture = BackBuffer();
    Save(picture);
    for (UINT y = 0; y < 12; ++y) {
        for (UINT x = 0; x < 12; ++x) {
            const bool inside = x >= 4 && x < 8 && y >= 4 && y < 8;
            EXPECT_EQ(picture.At(x, y), inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
    }
}

} // namespace
} // namespace tmtest
