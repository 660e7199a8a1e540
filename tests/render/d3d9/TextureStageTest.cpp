// Texture-stage colour and alpha operations, alpha testing and blending.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <cstring>

namespace tmtest {
namespace {

// Draws a one-texel texture of kTexel through a screen quad with diffuse kDiffuse and checks the
// centre pixel, alpha included, for each parameterised set of texture-stage settings. Cases builds
// the table, with Ops filling stage 0's six colour and alpha states. The texture factor is set to
// green so the two-stage case can show stage 1 reading it. A separate test draws a four-texel
// A4R4G4B4 row with the bitmap font's alpha test and blending.
constexpr uint32_t kTexel = 0x80FF4020; // alpha 128
constexpr D3DCOLOR kDiffuse = 0xFF808080;

struct StageSetting {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};

struct StageCase {
    const char* name;
    std::vector<StageSetting> settings;
    uint32_t expected; // with alpha
};

std::ostream& operator<<(std::ostream& out, const StageCase& c)
{
    return out << c.name;
}

std::vector<StageSetting> Ops(
    DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg1, DWORD alphaArg2)
{
    return {{0, D3DTSS_COLOROP, colorOp}, {0, D3DTSS_COLORARG1, colorArg1}, {0, D3DTSS_COLORARG2, colorArg2},
        {0, D3DTSS_ALPHAOP, alphaOp}, {0, D3DTSS_ALPHAARG1, alphaArg1}, {0, D3DTSS_ALPHAARG2, alphaArg2}};
}

// Expected values follow per-channel arithmetic on texel (FF, 40, 20, alpha 80) and diffuse (80,
// 80, 80, alpha FF). Modulate gives FF×80/255 = 80, 40×80/255 = 20 and 20×80/255 = 10. Add
// saturates FF+80 to FF and gives C0, A0. Modulate2x doubles 80 to FF, 20 to 40, 10 to 20.
// Subtract clamps 40−80 to 0. BlendTextureAlpha mixes with alpha near a half, FF with 80 to about
// C0. A disabled stage leaves the diffuse colour.
std::vector<StageCase> Cases()
{
    const DWORD T = D3DTA_TEXTURE;
    const DWORD D = D3DTA_DIFFUSE;
    std::vector<StageCase> cases = {
        {"Modulate", Ops(D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, D), 0x80802010},
        {"SelectTexture", Ops(D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG1, T, D), 0x80FF4020},
        {"SelectDiffuse", Ops(D3DTOP_SELECTARG2, T, D, D3DTOP_SELECTARG2, T, D), 0xFF808080},
        {"Add", Ops(D3DTOP_ADD, T, D, D3DTOP_SELECTARG1, T, D), 0x80FFC0A0},
        {"Modulate2x", Ops(D3DTOP_MODULATE2X, T, D, D3DTOP_SELECTARG2, T, D), 0xFFFF4020},
        {"Subtract", Ops(D3DTOP_SUBTRACT, T, D, D3DTOP_SELECTARG1, T, D), 0x807F0000},
        {"BlendTextureAlpha", Ops(D3DTOP_BLENDTEXTUREALPHA, T, D, D3DTOP_SELECTARG1, T, D), 0x80C06050},
        {"Complement", Ops(D3DTOP_SELECTARG1, T | D3DTA_COMPLEMENT, D, D3DTOP_SELECTARG1, T, D), 0x8000BFDF},
        {"AlphaReplicate", Ops(D3DTOP_SELECTARG1, T | D3DTA_ALPHAREPLICATE, D, D3DTOP_SELECTARG1, T, D),
            0x80808080},
        {"StageDisabled", {{0, D3DTSS_COLOROP, D3DTOP_DISABLE}}, 0xFF808080},
    };
    // Stage 0 passes the texel through, and stage 1 multiplies it by the texture factor 00FF00.
    // Only green survives, 40×FF/255 = 40, and CURRENT carries the texel's alpha 80.
    StageCase twoStages
        = {"SecondStageByFactor", Ops(D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG1, T, D), 0x80004000};
    twoStages.settings.push_back({1, D3DTSS_COLOROP, D3DTOP_MODULATE});
    twoStages.settings.push_back({1, D3DTSS_COLORARG1, D3DTA_CURRENT});
    twoStages.settings.push_back({1, D3DTSS_COLORARG2, D3DTA_TFACTOR});
    twoStages.settings.push_back({1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1});
    twoStages.settings.push_back({1, D3DTSS_ALPHAARG1, D3DTA_CURRENT});
    cases.push_back(twoStages);
    return cases;
}

// Pretransformed corners sit half a pixel up and left, so the fan covers pixels left to right−1
// and top to bottom−1, with texture coordinates 0 to 1 across it. A failing ASSERT here ends only
// this helper, not the calling test.
void DrawScreenQuad(
    IDirect3DDevice9* device, float left, float top, float right, float bottom, D3DCOLOR colour)
{
    const ScreenVertex quad[4] = {{left - 0.5f, top - 0.5f, 0.5f, 1.0f, colour, 0.0f, 0.0f},
        {right - 0.5f, top - 0.5f, 0.5f, 1.0f, colour, 1.0f, 0.0f},
        {right - 0.5f, bottom - 0.5f, 0.5f, 1.0f, colour, 1.0f, 1.0f},
        {left - 0.5f, bottom - 0.5f, 0.5f, 1.0f, colour, 0.0f, 1.0f}};
    device->SetFVF(kScreenFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
}

class D3d9TextureStage : public D3d9RenderTest, public ::testing::WithParamInterface<StageCase> { };

TEST_P(D3d9TextureStage, CombinesTextureAndDiffuse)
{
    IDirect3DTexture9* texture = MakeTexture(1, 1, {kTexel});
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    m_device->SetTexture(0, texture);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
    // Only the listed stages and states are set; every other state keeps whatever value the device
    // holds.
    for (const StageSetting& s : GetParam().settings)
        m_device->SetTextureStageState(s.stage, s.type, s.value);
    m_device->BeginScene();
    DrawScreenQuad(m_device, 8, 8, 24, 24, kDiffuse);
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
    texture->Release();
    Picture picture = BackBuffer();
    Save(picture);
    // A tolerance of 2 absorbs the rounding of products such as FF×80/255.
    EXPECT_TRUE(ColourNear(picture.At(16, 16), GetParam().expected, 2, true));
}

// Each instance is named by its case's name field, for example CombinesTextureAndDiffuse/Modulate.
INSTANTIATE_TEST_SUITE_P(Operations, D3d9TextureStage, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// The bitmap font's way of drawing: A4R4G4B4 glyphs, alpha test at 8 and alpha blending.
TEST_F(D3d9RenderTest, AlphaTestAndBlendingOverAFourBitTexture)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        m_device->CreateTexture(4, 1, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const WORD texels[4] = {0x0FFF, 0xFFFF, 0x8FFF, 0x1FFF}; // alpha 0, 15, 8 and 1 of 15
    // The texture is a single row, so the lock's pitch plays no part.
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Four-bit alpha widens to 8 bits as a multiple of 17, giving alphas 0, 255, 136 and 17. With
    // reference 8 and GREATEREQUAL, only the first texel is discarded.
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x08);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    m_device->BeginScene();
    // Four pixels by one, so each pixel centre meets one texel centre.
    DrawScreenQuad(m_device, 0, 0, 4, 1, 0xFFFFFFFF);
    // With the reference raised above 1/15 (17 of 255), the faintest texel goes too.
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x12);
    DrawScreenQuad(m_device, 0, 1, 4, 2, 0xFFFFFFFF);
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
    texture->Release();
    Picture picture = BackBuffer();
    Save(picture);
    // Alpha 0 fails the test and leaves the cleared blue.
    EXPECT_TRUE(ColourNear(picture.At(0, 0), 0x0000FF, 1));
    EXPECT_TRUE(ColourNear(picture.At(1, 0), 0xFFFFFF, 1));
    EXPECT_TRUE(ColourNear(picture.At(2, 0), 0x8888FF, 2)); // 8/15 of white over blue
    // 17/255 of white over blue.
    EXPECT_TRUE(ColourNear(picture.At(3, 0), 0x1111FF, 2));
    EXPECT_TRUE(ColourNear(picture.At(3, 1), 0x0000FF, 1));
}

} // namespace
} // namespace tmtest
