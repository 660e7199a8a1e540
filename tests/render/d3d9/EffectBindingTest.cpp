// Drawing through the device with a GL program of one's own, as the effect runtime does: the
// device applies its states, textures and vertex format, the program does the shading.

#include "platform/d3d9/EffectBinding.h"
#include "tests/render/d3d9/D3d9RenderTest.h"

namespace tmtest {
namespace {

using platform::d3d9::BindProgram;
using platform::d3d9::CompileProgram;
using platform::d3d9::DeleteProgram;
using platform::d3d9::FragmentPrelude;
using platform::d3d9::ProgramBinding;
using platform::d3d9::VertexPrelude;

class Binding : public ProgramBinding {
public:
    explicit Binding(unsigned program) : program(program) { }
    unsigned GlProgram() override { return program; }
    void ApplyUniforms() override { ++applied; }
    unsigned program;
    int applied = 0;
};

// Screen-space vertices; colour from the vertex times the texture of sampler 0.
const char* kScreenVertex = R"(
layout(location = 0) in vec4 position;
layout(location = 4) in vec4 colour;
layout(location = 6) in vec4 uv;
out vec4 vColour;
out vec2 vUv;
void main()
{
    gl_Position = tm_ClipFromScreen(position);
    vColour = colour;
    vUv = uv.xy;
}
)";

const char* kTexturedFragment = R"(
uniform sampler2D texture0;
in vec4 vColour;
in vec2 vUv;
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
void main()
{
    vec4 c = vColour * texture(texture0, vUv);
    tm_AlphaTest(c.a);
    target0 = c;
    target1 = vec4(0.25 + c.g, 0.0, 0.0, 1.0);
}
)";

std::string WithPrelude(const char* prelude, const char* body)
{
    return std::string("#version 330 core\n") + prelude + body;
}

class D3d9EffectBinding : public D3d9RenderTest {
protected:
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        std::string log;
        m_program = CompileProgram(m_device, WithPrelude(VertexPrelude(), kScreenVertex).c_str(),
            WithPrelude(FragmentPrelude(), kTexturedFragment).c_str(), &log);
        ASSERT_NE(m_program, 0u) << log;
    }
    void TearDown() override
    {
        DeleteProgram(m_device, m_program);
        D3d9RenderTest::TearDown();
    }
    void Quad(float left, float top, float right, float bottom, D3DCOLOR colour)
    {
        const ScreenVertex quad[4] = {{left - 0.5f, top - 0.5f, 0.5f, 1, colour, 0, 0},
            {right - 0.5f, top - 0.5f, 0.5f, 1, colour, 1, 0},
            {left - 0.5f, bottom - 0.5f, 0.5f, 1, colour, 0, 1},
            {right - 0.5f, bottom - 0.5f, 0.5f, 1, colour, 1, 1}};
        m_device->SetFVF(kScreenFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }
    unsigned m_program = 0;
};

TEST_F(D3d9EffectBinding, ProgramDrawsWithTheDevicesTexturesStatesAndPixelRule)
{
    IDirect3DTexture9* texture = MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF});
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetTexture(0, texture);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    Binding binding(m_program);
    m_device->BeginScene();
    BindProgram(m_device, &binding);
    Quad(8, 8, 16, 16, 0xFFFFFFFF);
    BindProgram(m_device, nullptr);
    // Back on the fixed-function pipeline.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    Quad(32, 32, 40, 40, 0xFF123456);
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
    texture->Release();

    EXPECT_EQ(binding.applied, 1);
    Picture picture = BackBuffer();
    Save(picture);
    EXPECT_EQ(picture.At(8, 8), 0xFFFF0000u); // top-left texel at the top left
    EXPECT_EQ(picture.At(15, 11), 0xFF00FF00u);
    EXPECT_EQ(picture.At(8, 12), 0xFF000000u); // alpha 0x40 fails the test
    EXPECT_EQ(picture.At(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(picture.At(16, 8), 0xFF000000u);
    EXPECT_EQ(picture.At(7, 8), 0xFF000000u);
    EXPECT_EQ(picture.At(35, 35), 0xFF123456u);
}

// Draw after draw with one program, the device sets again only what changed: each change below
// must still reach the next draw.
TEST_F(D3d9EffectBinding, EveryChangeBetweenDrawsOfOneProgramReachesTheNextDraw)
{
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    IDirect3DTexture9* green = MakeTexture(1, 1, {0x80008000});
    IDirect3DTexture9* other = MakeTexture(1, 1, {0xFF0000FF});
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Binding binding(m_program);
    m_device->BeginScene();
    BindProgram(m_device, &binding);
    m_device->SetTexture(0, red);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    m_device->SetTexture(0, green); // another texture on the unit
    Quad(8, 0, 16, 8, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE); // alpha 0x80 fails
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    Quad(16, 0, 24, 8, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x7F); // now it passes
    Quad(24, 0, 32, 8, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

    // A texture written since its last upload, on a unit the program does not read, is uploaded
    // before the draw: the upload must not leave it on unit 0 in place of red.
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(other->LockRect(0, &locked, nullptr, 0), D3D_OK);
    *static_cast<uint32_t*>(locked.pBits) = 0xFFFFFF00;
    other->UnlockRect(0);
    m_device->SetTexture(0, red);
    m_device->SetTexture(1, other);
    Quad(32, 0, 40, 8, 0xFFFFFFFF);
    m_device->SetTexture(1, nullptr);

    // Only red written: a clear of a rectangle in between writes every channel, and the mask holds
    // again for the draw after it.
    m_device->SetTexture(0, green);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED);
    const D3DRECT rect = {0, 16, 8, 24};
    m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    Quad(8, 16, 16, 24, 0xFFFFFFFF); // green has no red: nothing changes
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);

    // Screen positions stay where they are when the viewport moves.
    D3DVIEWPORT9 viewport = {32, 32, 32, 32, 0.0f, 1.0f};
    m_device->SetViewport(&viewport);
    m_device->SetTexture(0, red);
    Quad(40, 40, 48, 48, 0xFFFFFFFF);
    BindProgram(m_device, nullptr);
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
    red->Release();
    green->Release();
    other->Release();

    const Picture picture = BackBuffer();
    Save(picture);
    EXPECT_EQ(picture.At(4, 4), 0xFFFF0000u);
    EXPECT_EQ(picture.At(12, 4), 0x80008000u);
    EXPECT_EQ(picture.At(20, 4), 0xFF000000u);
    EXPECT_EQ(picture.At(28, 4), 0x80008000u);
    EXPECT_EQ(picture.At(36, 4), 0xFFFF0000u);
    EXPECT_EQ(picture.At(4, 20), 0xFF0000FFu);
    EXPECT_EQ(picture.At(12, 20), 0xFF000000u);
    EXPECT_EQ(picture.At(44, 44), 0xFFFF0000u);
    EXPECT_EQ(picture.At(52, 52), 0xFF000000u);
}

TEST_F(D3d9EffectBinding, TwoTargetsAtOnceIncludingAFloatTarget)
{
    IDirect3DTexture9* colourTarget = nullptr;
    IDirect3DTexture9* floatTarget = nullptr;
    ASSERT_EQ(m_device->CreateTexture(
                  32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &colourTarget, nullptr),
        D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(
                  32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &floatTarget, nullptr),
        D3D_OK);
    IDirect3DSurface9* colourSurface = nullptr;
    IDirect3DSurface9* floatSurface = nullptr;
    colourTarget->GetSurfaceLevel(0, &colourSurface);
    floatTarget->GetSurfaceLevel(0, &floatSurface);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(0, &backBuffer), D3D_OK);

    ASSERT_EQ(m_device->SetRenderTarget(0, colourSurface), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(1, floatSurface), D3D_OK);
    // Clearing clears both (the float target takes the red channel).
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF800000, 1.0f, 0), D3D_OK);
    IDirect3DTexture9* white = MakeTexture(1, 1, {0xFFFFFFFF});
    m_device->SetTexture(0, white);
    Binding binding(m_program);
    m_device->BeginScene();
    BindProgram(m_device, &binding);
    Quad(4, 4, 12, 12, 0xFF00FF00);
    BindProgram(m_device, nullptr);
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
    white->Release();

    ASSERT_EQ(m_device->SetRenderTarget(1, nullptr), D3D_OK);
    IDirect3DSurface9* none = nullptr;
    EXPECT_EQ(m_device->GetRenderTarget(1, &none), D3DERR_NOTFOUND);
    ASSERT_EQ(m_device->SetRenderTarget(0, backBuffer), D3D_OK);

    Picture colour = ReadPicture(colourSurface);
    Save(colour);
    const std::vector<float> values = ReadFloats(floatSurface);
    ASSERT_EQ(values.size(), 32u * 32u);
    EXPECT_EQ(colour.At(0, 0), 0xFF800000u);
    EXPECT_EQ(colour.At(4, 4), 0xFF00FF00u);
    EXPECT_NEAR(values[0], 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(values[4 * 32 + 4], 1.25f, 1e-6f);

    backBuffer->Release();
    colourSurface->Release();
    floatSurface->Release();
    colourTarget->Release();
    floatTarget->Release();
}

// The device takes up to eight targets; those after the fourth have write masks of this layer's
// own, which a draw obeys and a clear ignores, as it does the first four's.
TEST_F(D3d9EffectBinding, TargetsAfterTheFourthTakeTheirOwnWriteMasks)
{
    const char* const sixOutputs = R"(
in vec4 vColour;
in vec2 vUv;
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
void main()
{
    out0 = out1 = out2 = out3 = out4 = out5 = vColour;
}
)";
    std::string log;
    const unsigned program = CompileProgram(m_device, WithPrelude(VertexPrelude(), kScreenVertex).c_str(),
        WithPrelude(FragmentPrelude(), sixOutputs).c_str(), &log);
    ASSERT_NE(program, 0u) << log;
    constexpr DWORD kTargets = 6;
    IDirect3DTexture9* textures[kTargets] = {};
    IDirect3DSurface9* surfaces[kTargets] = {};
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(0, &backBuffer), D3D_OK);
    for (DWORD i = 0; i < kTargets; ++i) {
        ASSERT_EQ(m_device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                      &textures[i], nullptr),
            D3D_OK);
        textures[i]->GetSurfaceLevel(0, &surfaces[i]);
        ASSERT_EQ(m_device->SetRenderTarget(i, surfaces[i]), D3D_OK);
    }
    // Masks set before the clear: it fills every target all the same.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE4, 0);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE5, D3DCOLORWRITEENABLE_GREEN);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), D3D_OK);
    Binding binding(program);
    m_device->BeginScene();
    BindProgram(m_device, &binding);
    Quad(0, 0, 16, 16, 0xFFC0D0E0);
    BindProgram(m_device, nullptr);
    m_device->EndScene();
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE4, 0xF);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE5, 0xF);
    for (DWORD i = kTargets; i-- > 1;)
        ASSERT_EQ(m_device->SetRenderTarget(i, nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, backBuffer), D3D_OK);

    const uint32_t expected[kTargets]
        = {0xFFC0D0E0, 0xFFC0D0E0, 0xFFC0D0E0, 0xFFC0D0E0, 0xFF102030, 0xFF10D030};
    for (DWORD i = 0; i < kTargets; ++i) {
        EXPECT_EQ(ReadPicture(surfaces[i]).At(8, 8), expected[i]) << "target " << i;
        surfaces[i]->Release();
        textures[i]->Release();
    }
    backBuffer->Release();
    DeleteProgram(m_device, program);
}

} // namespace
} // namespace tmtest
