// Untransformed vertices through the fixed-function pipeline without lighting: row-vector
// matrices, z from 0 to 1, Direct3D's pixel centres and winding.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <ostream>

namespace tmtest {
namespace {

// Draws untransformed coloured quads with lighting off and stage 0 selecting the diffuse colour,
// then reads the 64 by 64 back buffer to see where pixels land. SetUp clears, sets those states
// and begins the scene. Each test therefore draws with Quad and ends with Finish, which ends the
// scene before reading the picture. Quad draws a two-triangle strip; with clockwise false it swaps
// the second and third corners, reversing both triangles' winding. D3d9Cull reuses the fixture for
// one run per cull mode.
class D3d9Transform : public D3d9RenderTest {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a device.
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_device->SetFVF(kColourFvf);
        m_device->BeginScene();
    }

    // A quad from (left, top) to (right, bottom) at depth z, in the order given by clockwise.
    void Quad(
        float left, float top, float right, float bottom, float z, D3DCOLOR colour, bool clockwise = true)
    {
        ColourVertex v[4] = {{left, top, z, colour}, {right, top, z, colour}, {left, bottom, z, colour},
            {right, bottom, z, colour}};
        // TL, TR, BL winds clockwise on screen, since clip y grows upwards; swapping gives TL, BL,
        // TR, which is counter-clockwise.
        if (!clockwise)
            std::swap(v[1], v[2]);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)), D3D_OK);
    }

    // Ends the scene SetUp began, so each test calls it once, after its last draw.
    Picture Finish()
    {
        m_device->EndScene();
        Picture picture = BackBuffer();
        Save(picture);
        return picture;
    }
};

TEST_F(D3d9Transform, IdentityMapsClipSpaceOntoPixelCentres)
{
    // x and y from -0.5 to 0.5 are pixels 16 to 48 of 64; y grows upwards.
    Quad(-0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0xFFFF0000);
    Quad(-0.5f, 0.0f, 0.5f, -0.5f, 0.5f, 0xFF0000FF);
    Picture picture = Finish();
    // A two-pixel margin checks the edges. Clip −0.5 maps to pixel 16 and 0.5 to 48, so pixels 16
    // to 47 are covered and 15 and 48 are not. The red upper half ends at clip y 0, row 32.
    for (UINT y = 14; y < 50; ++y) {
        for (UINT x = 14; x < 50; ++x) {
            const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
            const uint32_t expected = !inside ? 0xFF000000u : y < 32 ? 0xFFFF0000u : 0xFF0000FFu;
            ASSERT_EQ(picture.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(D3d9Transform, WorldViewProjectionAreRowVectorMatrices)
{
    // A 2 x 2 quad moved 2 units away by the world matrix, seen through a 90 degree lens: it
    // covers the middle half of the picture.
    const D3DMATRIX world = Translation(0.0f, 0.0f, 1.5f);
    const D3DMATRIX view = Translation(0.0f, 0.0f, 0.5f);
    // With tan(45°) = 1, the view at z = 2 spans −2 to 2, so the quad's −1 to 1 lands at clip −0.5
    // to 0.5, pixels 16 to 47.
    const D3DMATRIX projection = Perspective(3.14159265f / 2, 1.0f, 1.0f, 100.0f);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DMATRIX back;
    ASSERT_EQ(m_device->GetTransform(D3DTS_VIEW, &back), D3D_OK);
    // Row-vector matrices keep the translation in the fourth row, so the 0.5 of z comes back in
    // _43.
    EXPECT_EQ(back._43, 0.5f);
    Quad(-1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 0xFF00FF00);
    Picture picture = Finish();
    EXPECT_EQ(picture.At(16, 16), 0xFF00FF00u);
    EXPECT_EQ(picture.At(47, 47), 0xFF00FF00u);
    EXPECT_EQ(picture.At(15, 32), 0xFF000000u);
    EXPECT_EQ(picture.At(48, 32), 0xFF000000u);
}

// Whether the left quad, drawn clockwise, and the right quad, drawn counter-clockwise, are
// expected to show under cullMode.
struct CullCase {
    DWORD cullMode;
    bool clockwiseDrawn;
    bool counterClockwiseDrawn;
};
// The case as its test's name shows it.
void PrintTo(const CullCase& c, std::ostream* os)
{
    *os << (c.cullMode == D3DCULL_CCW ? "CullCcw" : c.cullMode == D3DCULL_CW ? "CullCw" : "CullNone");
}

class D3d9Cull : public D3d9Transform, public ::testing::WithParamInterface<CullCase> { };

TEST_P(D3d9Cull, WindingIsJudgedOnScreen)
{
    const CullCase& c = GetParam();
    m_device->SetRenderState(D3DRS_CULLMODE, c.cullMode);
    // D3DCULL_CCW removes counter-clockwise triangles and D3DCULL_CW clockwise ones, judged after
    // projection.
    Quad(-1.0f, 1.0f, 0.0f, -1.0f, 0.5f, 0xFFFFFFFF, true);
    Quad(0.0f, 1.0f, 1.0f, -1.0f, 0.5f, 0xFFFFFFFF, false);
    Picture picture = Finish();
    EXPECT_EQ(picture.At(16, 32) == 0xFFFFFFFFu, c.clockwiseDrawn);
    EXPECT_EQ(picture.At(48, 32) == 0xFFFFFFFFu, c.counterClockwiseDrawn);
}

INSTANTIATE_TEST_SUITE_P(Modes, D3d9Cull,
    ::testing::Values(CullCase {D3DCULL_CCW, true, false}, CullCase {D3DCULL_CW, false, true},
        CullCase {D3DCULL_NONE, true, true}));

TEST_F(D3d9Transform, DepthTestKeepsTheNearerUnlessTheComparisonIsTurned)
{
    Quad(-1.0f, 1.0f, 1.0f, 0.0f, 0.3f, 0xFF00FF00);
    Quad(-1.0f, 1.0f, 1.0f, 0.0f, 0.6f, 0xFFFF0000); // farther: hidden
    Quad(-1.0f, 0.0f, 1.0f, -1.0f, 0.3f, 0xFF00FF00);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATEREQUAL);
    Quad(-1.0f, 0.0f, 1.0f, -1.0f, 0.6f, 0xFFFF0000); // farther wins
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Quad(-1.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0xFF0000FF); // nearest, but writes no depth ...
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Quad(-1.0f, 1.0f, -0.5f, -1.0f, 0.1f, 0xFFFFFF00); // ... so this still passes
    Picture picture = Finish();
    // Pixel (24, 16) is in the blue quad but outside the yellow one, which covers pixels 0 to 15.
    EXPECT_EQ(picture.At(48, 16), 0xFF00FF00u);
    EXPECT_EQ(picture.At(48, 48), 0xFFFF0000u);
    EXPECT_EQ(picture.At(24, 16), 0xFF0000FFu);
    EXPECT_EQ(picture.At(8, 16), 0xFFFFFF00u);
}

TEST_F(D3d9Transform, WireframeDrawsEdgesOnly)
{
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    Quad(-0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0xFFFFFFFF);
    DWORD fill = 0;
    m_device->GetRenderState(D3DRS_FILLMODE, &fill);
    EXPECT_EQ(fill, static_cast<DWORD>(D3DFILL_WIREFRAME));
    Picture picture = Finish();
    // Pixel (30, 30) is inside the quad but off its edges and off the shared diagonal from (48,
    // 16) to (16, 48), where x + y = 64. Pixel (16, 30) lies on the left edge.
    EXPECT_EQ(picture.At(30, 30), 0xFF000000u);
    EXPECT_EQ(picture.At(16, 30), 0xFFFFFFFFu);
}

} // namespace
} // namespace tmtest
