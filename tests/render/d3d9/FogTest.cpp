// Linear vertex fog by eye-space depth.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <cstring>

namespace tmtest {
namespace {

DWORD Bits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(D3d9RenderTest, LinearVertexFogMixesTowardsTheFogColourWithDepth)
{
    const D3DMATRIX projection = Perspective(3.14159265f / 2, 1.0f, 0.5f, 100.0f);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    m_device->SetRenderState(D3DRS_FOGSTART, Bits(1.0f));
    m_device->SetRenderState(D3DRS_FOGEND, Bits(5.0f));
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetFVF(kColourFvf);
    m_device->BeginScene();
    // Three white columns at depths 1, 2 and 5 (x and y scale with depth to stay in place).
    const float depths[3] = {1.0f, 2.0f, 5.0f};
    const float columns[3][2] = {{-1.0f, -0.4f}, {-0.2f, 0.2f}, {0.4f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        const float z = depths[i];
        const ColourVertex quad[4]
            = {{columns[i][0] * z, z, z, 0xFFFFFFFF}, {columns[i][1] * z, z, z, 0xFFFFFFFF},
                {columns[i][0] * z, -z, z, 0xFFFFFFFF}, {columns[i][1] * z, -z, z, 0xFFFFFFFF}};
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }
    // Pre-transformed vertices without a specular colour keep their colour.
    const ScreenVertex strip[4] = {{0, 0, 0.1f, 1, 0xFFFFFFFF, 0, 0}, {64, 0, 0.1f, 1, 0xFFFFFFFF, 0, 0},
        {0, 4, 0.1f, 1, 0xFFFFFFFF, 0, 0}, {64, 4, 0.1f, 1, 0xFFFFFFFF, 0, 0}};
    m_device->SetFVF(kScreenFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof strip[0]), D3D_OK);
    m_device->EndScene();
    Picture picture = BackBuffer();
    Save(picture);
    EXPECT_TRUE(ColourNear(picture.At(8, 32), 0xFFFFFF, 2)); // at the start: no fog
    EXPECT_TRUE(ColourNear(picture.At(32, 32), 0xBFBFFF, 2)); // a quarter of the way
    EXPECT_TRUE(ColourNear(picture.At(56, 32), 0x0000FF, 2)); // at the end: all fog
    EXPECT_TRUE(ColourNear(picture.At(32, 1), 0xFFFFFF, 2));
}

} // namespace
} // namespace tmtest
