// Lights and materials of the fixed-function pipeline, computed per vertex in eye space.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <cmath>

namespace tmtest {
namespace {

// Field order must match kNormalColourFvf (position, then normal, then diffuse colour), since the
// FVF fixes each field's offset and the stride passed to DrawPrimitiveUP.
struct NormalColourVertex { // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
};
constexpr DWORD kNormalColourFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

// Builds a white light along +z, away from the eye at the origin, with constant attenuation 1 and
// a range no test vertex reaches, so only the field a case changes alters the result.
D3DLIGHT9 Light(D3DLIGHTTYPE type)
{
    D3DLIGHT9 light = {};
    light.Type = type;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Range = 1.8446743e19f;
    light.Attenuation0 = 1.0f;
    light.Falloff = 1.0f;
    return light;
}

struct LightCase {
    const char* name;
    D3DLIGHT9 light;
    bool colorVertex; // material diffuse from the vertex colour
    bool specular;
    uint32_t expected;
};

// Lets the parameterised test print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const LightCase& c)
{
    return out << c.name;
}

// The quad's corners are all sqrt(6) from the eye, 35.26 degrees off the axis, and lit alike.
const float kCornerCos = 2.0f / std::sqrt(6.0f);

LightCase Case(
    const char* name, D3DLIGHT9 light, uint32_t expected, bool colorVertex = false, bool specular = false)
{
    return {name, light, colorVertex, specular, expected};
}

std::vector<LightCase> Cases()
{
    std::vector<LightCase> cases;
    // Material diffuse (0.5, 0.25, 1), global ambient 0x20 on a white material ambient.
    cases.push_back(Case("DirectionalHeadOn", Light(D3DLIGHT_DIRECTIONAL), 0xFFA060FF));
    D3DLIGHT9 slanted = Light(D3DLIGHT_DIRECTIONAL);
    slanted.Direction = {std::sqrt(3.0f), 0.0f, 1.0f}; // 60 degrees: N.L = 0.5
    cases.push_back(Case("DirectionalSlanted", slanted, 0xFF6040A0));
    D3DLIGHT9 behind = Light(D3DLIGHT_DIRECTIONAL);
    behind.Direction = {0.0f, 0.0f, -1.0f};
    cases.push_back(Case("DirectionalBehind", behind, 0xFF202020));
    D3DLIGHT9 point = Light(D3DLIGHT_POINT);
    point.Attenuation0 = 0.5f;
    // Attenuation is 1 / (a0 + a2 × d²) with d² = 6.
    point.Attenuation2 = 0.25f; // 1 / (0.5 + 0.25 * 6) = 0.5
    cases.push_back(Case("PointAttenuated", point,
        D3DCOLOR_XRGB(32 + int(127.5f * 0.5f * kCornerCos + 0.5f),
            32 + int(63.75f * 0.5f * kCornerCos + 0.5f), 32 + int(255 * 0.5f * kCornerCos + 0.5f))));
    D3DLIGHT9 shortPoint = Light(D3DLIGHT_POINT);
    // sqrt(6) ≈ 2.45 exceeds the range of 2, so only the ambient 0x20 remains.
    shortPoint.Range = 2.0f; // the corners are farther
    cases.push_back(Case("PointOutOfRange", shortPoint, 0xFF202020));
    // Theta and Phi are full cone angles. Here the inner half-angle of 40 degrees contains the
    // corners' 35.26 degrees, so there is no falloff.
    D3DLIGHT9 spotInside = Light(D3DLIGHT_SPOT);
    spotInside.Theta = 80.0f * 3.14159265f / 180.0f;
    spotInside.Phi = 100.0f * 3.14159265f / 180.0f;
    cases.push_back(Case("SpotInnerCone", spotInside,
        D3DCOLOR_XRGB(32 + int(127.5f * kCornerCos + 0.5f), 32 + int(63.75f * kCornerCos + 0.5f),
            32 + int(255 * kCornerCos + 0.5f))));
    D3DLIGHT9 spotEdge = spotInside;
    spotEdge.Theta = 60.0f * 3.14159265f / 180.0f;
    // Inner half-angle 30 and outer 50 put the corners in the penumbra. With Falloff 1 the factor
    // is linear in cosines: (0.8165 − cos 50) / (cos 30 − cos 50).
    const float falloff = (kCornerCos - std::cos(50.0f * 3.14159265f / 180.0f))
        / (std::cos(30.0f * 3.14159265f / 180.0f) - std::cos(50.0f * 3.14159265f / 180.0f));
    cases.push_back(Case("SpotPenumbra", spotEdge,
        D3DCOLOR_XRGB(32 + int(127.5f * kCornerCos * falloff + 0.5f),
            32 + int(63.75f * kCornerCos * falloff + 0.5f), 32 + int(255 * kCornerCos * falloff + 0.5f))));
    D3DLIGHT9 spotOutside = spotInside;
    // The outer half-angle of 30 degrees is below 35.26, so the corners get no spot light.
    spotOutside.Theta = 20.0f * 3.14159265f / 180.0f;
    spotOutside.Phi = 60.0f * 3.14159265f / 180.0f;
    cases.push_back(Case("SpotOutsideCone", spotOutside, 0xFF202020));
    // The vertex colour (green) as diffuse material.
    cases.push_back(Case("VertexColourMaterial", Light(D3DLIGHT_DIRECTIONAL), 0xFF20FF20, true));
    // Specular only: the material has no diffuse in this case, the far viewer sees the light head on.
    cases.push_back(Case("Specular", Light(D3DLIGHT_DIRECTIONAL), 0xFF808080, false, true));
    return cases;
}

class D3d9Lighting : public D3d9RenderTest, public ::testing::WithParamInterface<LightCase> { };

TEST_P(D3d9Lighting, QuadTakesTheExpectedColour)
{
    const LightCase& c = GetParam();
    // A 90-degree field of view: at depth 2 the view spans ±2, so the quad covers the middle half
    // of the picture.
    const D3DMATRIX projection = Perspective(3.14159265f / 2, 1.0f, 0.5f, 10.0f);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Added to every channel through the white material ambient, which is why unlit cases expect
    // 0xFF202020.
    m_device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    m_device->SetRenderState(D3DRS_COLORVERTEX, c.colorVertex);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
    // With a non-local viewer the view direction is the same at every vertex. The halfway vector
    // then equals the normal, so N·H = 1 and 1^10 × 0.5 gives 0x80.
    m_device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    D3DMATERIAL9 material = {};
    // The Specular case zeroes diffuse and ambient so that only the specular term shows.
    material.Diffuse = c.specular ? D3DCOLORVALUE {0, 0, 0, 1} : D3DCOLORVALUE {0.5f, 0.25f, 1.0f, 1.0f};
    material.Ambient = c.specular ? D3DCOLORVALUE {0, 0, 0, 1} : D3DCOLORVALUE {1, 1, 1, 1};
    material.Specular = {0.5f, 0.5f, 0.5f, 1.0f};
    material.Power = 10.0f;
    m_device->SetMaterial(&material);
    D3DLIGHT9 light = c.light;
    // Every case gets a white specular colour, but it counts only when D3DRS_SPECULARENABLE is
    // set.
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(m_device->LightEnable(0, TRUE), D3D_OK);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetFVF(kNormalColourFvf);
    const NormalColourVertex quad[4] = {{-1, 1, 2, 0, 0, -1, 0xFF00FF00}, {1, 1, 2, 0, 0, -1, 0xFF00FF00},
        {-1, -1, 2, 0, 0, -1, 0xFF00FF00}, {1, -1, 2, 0, 0, -1, 0xFF00FF00}};
    m_device->BeginScene();
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    m_device->EndScene();
    Picture picture = BackBuffer();
    Save(picture);
    // Checks one pixel at the centre and one near a corner. Both match because every corner is lit
    // alike; the tolerance of 3 absorbs rounding.
    EXPECT_TRUE(ColourNear(picture.At(32, 32), c.expected, 3));
    EXPECT_TRUE(ColourNear(picture.At(18, 46), c.expected, 3));
}

// Test names come from LightCase::name, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Lights, D3d9Lighting, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

TEST_F(D3d9RenderTest, LightsAreCheckedAndEnabledLightsDefaultToWhiteDirectional)
{
    D3DLIGHT9 flat = Light(D3DLIGHT_DIRECTIONAL);
    // A zero direction cannot be normalised, so SetLight refuses it.
    flat.Direction = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(m_device->SetLight(0, &flat), D3DERR_INVALIDCALL);
    D3DLIGHT9 farPoint = Light(D3DLIGHT_POINT);
    farPoint.Range = 1.8446743e19f;
    EXPECT_EQ(m_device->SetLight(1, &farPoint), D3D_OK);
    farPoint.Range = -1.0f;
    EXPECT_EQ(m_device->SetLight(1, &farPoint), D3DERR_INVALIDCALL);

    // Light 7 was never set; enabling it must create the default white directional light that
    // GetLight reads back.
    EXPECT_EQ(m_device->LightEnable(7, TRUE), D3D_OK);
    D3DLIGHT9 made = {};
    ASSERT_EQ(m_device->GetLight(7, &made), D3D_OK);
    EXPECT_EQ(made.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(made.Diffuse.r, 1.0f);
    EXPECT_EQ(made.Direction.z, 1.0f);
    BOOL enabled = FALSE;
    ASSERT_EQ(m_device->GetLightEnable(7, &enabled), D3D_OK);
    EXPECT_TRUE(enabled);
}

} // namespace
} // namespace tmtest
