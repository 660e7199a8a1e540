// State blocks as the bitmap font uses them: one recorded for drawing, one captured to restore.

#include "tests/render/d3d9/D3d9RenderTest.h"

namespace tmtest {
namespace {

// Checks the two state blocks the bitmap font works with. One is recorded with the drawing states
// and applied before drawing. The other is recorded with the same calls, then filled with the
// caller's current values by Capture and applied afterwards to restore them. Record returns a
// block the caller must Release. Recording alone leaves the device's values unchanged. The order
// Capture, Apply drawing, draw, Apply saved is required: capturing after the drawing block is
// applied would save the font's states instead. A second test checks that a D3DSBT_ALL block
// restores transforms, light enables and render states.
class D3d9StateBlock : public D3d9RenderTest {
protected:
    // Records the drawing states: the texture, blending and stage 0 modulation.
    IDirect3DStateBlock9* Record(IDirect3DTexture9* texture)
    {
        EXPECT_EQ(m_device->BeginStateBlock(), D3D_OK);
        m_device->SetTexture(0, texture);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        m_device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        IDirect3DStateBlock9* block = nullptr;
        EXPECT_EQ(m_device->EndStateBlock(&block), D3D_OK);
        return block;
    }
    void DrawQuad(float left, float top)
    {
        // Corners sit half a pixel up and left, so the quad covers exactly pixels left to left+7
        // under Direct3D 9's integer pixel centres. The white diffuse at alpha 0x80 lets the
        // drawing block's modulation halve each texel's alpha.
        const ScreenVertex quad[4] = {{left - 0.5f, top - 0.5f, 0.5f, 1, 0x80FFFFFF, 0, 0},
            {left + 7.5f, top - 0.5f, 0.5f, 1, 0x80FFFFFF, 1, 0},
            {left - 0.5f, top + 7.5f, 0.5f, 1, 0x80FFFFFF, 0, 1},
            {left + 7.5f, top + 7.5f, 0.5f, 1, 0x80FFFFFF, 1, 1}};
        m_device->SetFVF(kScreenFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }
};

TEST_F(D3d9StateBlock, RecordingChangesNothingUntilApplied)
{
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0xFFFF0000});
    IDirect3DStateBlock9* drawing = Record(texture);
    // Recorded with the same calls so it covers the same states; Capture below replaces its
    // recorded values with the device's current ones.
    IDirect3DStateBlock9* saved = Record(texture);
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(saved, nullptr);
    DWORD blend = 1;
    m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);

    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    m_device->BeginScene();
    // Capture must come before drawing->Apply, so the block takes the caller's cull mode,
    // SELECTARG2 colour operation and empty texture slot rather than the font's.
    ASSERT_EQ(saved->Capture(), D3D_OK);
    ASSERT_EQ(drawing->Apply(), D3D_OK);
    DrawQuad(8, 8); // red texture at half alpha over blue
    ASSERT_EQ(saved->Apply(), D3D_OK);
    DrawQuad(24, 8); // the caller's states again: white diffuse, no blending
    m_device->EndScene();

    DWORD cull = 0;
    m_device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
    m_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    Picture picture = BackBuffer();
    Save(picture);
    // The red texel times white diffuse stays red with alpha 0x80. Blending 128/255 of red over
    // blue gives about 0x80 red and 0x7F blue.
    EXPECT_TRUE(ColourNear(picture.At(10, 10), 0x80007F, 2));
    EXPECT_TRUE(ColourNear(picture.At(26, 10), 0xFFFFFF, 0));

    // The blocks keep the texture alive; releasing them lets it go.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(drawing->Release(), 0u);
    EXPECT_EQ(saved->Release(), 0u);
}

TEST_F(D3d9StateBlock, WholeDeviceBlockRestoresTransformsAndLights)
{
    IDirect3DStateBlock9* all = nullptr;
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0, 0, 1};
    m_device->SetLight(2, &light);
    // Light 2 is defined before the block is made, so the block holds it with its enable off and
    // Apply turns it off again.
    ASSERT_EQ(m_device->CreateStateBlock(D3DSBT_ALL, &all), D3D_OK);
    const D3DMATRIX moved = Translation(1, 2, 3);
    m_device->SetTransform(D3DTS_VIEW, &moved);
    m_device->LightEnable(2, TRUE);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    ASSERT_EQ(all->Apply(), D3D_OK);
    D3DMATRIX view;
    m_device->GetTransform(D3DTS_VIEW, &view);
    // Translation(1, 2, 3) puts 2 in _42 under the row-vector layout, so 0 shows the captured view
    // came back.
    EXPECT_EQ(view._42, 0.0f);
    BOOL enabled = TRUE;
    m_device->GetLightEnable(2, &enabled);
    EXPECT_FALSE(enabled);
    DWORD fog = 1;
    m_device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 0u);
    EXPECT_EQ(all->Release(), 0u);
}

} // namespace
} // namespace tmtest
