// Effects drawing for real: two passes with their render states, a parameter shared through the
// pool, the Direct3D matrix convention, CommitChanges inside a pass, values kept across a device
// Reset, GLSL that does not compile, and a technique that reads its target.

#include "tests/render/d3d9/D3d9RenderTest.h"
#include "tests/render/support/FramebufferFetchSetting.h"
#include "tests/render/support/PngFile.h"
#include "tests/support/TempDir.h"

#include <d3dx9.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace tmtest {
namespace {

// Reads the scene's shared parameters (declared as GlobalParameter.fxo declares them) and draws a
// textured quad in two passes: the texture tinted by the shared diffuse colour, then an added
// colour blended on top.
const char* kTwoPassEffect = R"(
shared float4x4 g_mViewProj;
shared float4 g_cDiffuseColor1;
float4 g_Add = {0.0, 0.0, 0.0, 0.0};
float4 lightParam[2];
texture diffuseTexture;
sampler DiffuseSampler = sampler_state
{
    Texture = <diffuseTexture>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

glsl vertex
{
    layout(location = 0) in vec4 inPosition;
    layout(location = 6) in vec2 inUv;
    out vec2 vUv;
    void QuadVS()
    {
        gl_Position = tm_ClipFromD3D(g_mViewProj * vec4(inPosition.xyz, 1.0));
        vUv = inUv;
    }
}

glsl fragment
{
    in vec2 vUv;
    layout(location = 0) out vec4 outColour;
    void TintPS() { outColour = g_cDiffuseColor1 * texture(DiffuseSampler, vUv); }
    void AddPS() { outColour = g_Add + lightParam[1]; }
}

technique TwoPass
{
    pass Base
    {
        VertexShader = QuadVS;
        PixelShader = TintPS;
        ZEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
    }
    pass Glow
    {
        VertexShader = QuadVS;
        PixelShader = AddPS;
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = One;
    }
}

technique AddOnly
{
    pass { VertexShader = QuadVS; PixelShader = AddPS; ZEnable = false; CullMode = None; }
}
)";

struct TexturedVertex { // D3DFVF_XYZ | D3DFVF_TEX1
    float x, y, z;
    float u, v;
};

// Holds an effect pool shared by the scene's global-parameter effect (m_global, loaded from
// GlobalParameter.fxo) and kTwoPassEffect (m_effect), so shared parameters set on one are read by
// the other. TearDown expects each Release to reach 0, so a test that leaves a reference behind
// fails there.
class EffectRender : public D3d9RenderTest {
protected:
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        // The pool exists before either effect, since both are created into it.
        ASSERT_EQ(D3DXCreateEffectPool(&m_pool), D3D_OK);
        const char* source = std::getenv("TM_SOURCE_DIR");
        // TM_SOURCE_DIR must name the source tree, or the fixture stops here.
        ASSERT_NE(source, nullptr);
        const std::string global = std::string(source) + "/data/shader/GlobalParameter.fxo";
        ASSERT_EQ(D3DXCreateEffectFromFileA(
                      m_device, global.c_str(), nullptr, nullptr, 0, m_pool, &m_global, nullptr),
            D3D_OK);
        ID3DXBuffer* errors = nullptr;
        // On failure the compiler's messages are printed with the assertion.
        ASSERT_EQ(D3DXCreateEffect(m_device, kTwoPassEffect, static_cast<UINT>(std::strlen(kTwoPassEffect)),
                      nullptr, nullptr, 0, m_pool, &m_effect, &errors),
            D3D_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        m_texture = MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
        // The sampler reads this texture through its Texture = <diffuseTexture> entry.
        ASSERT_EQ(m_effect->SetTexture("diffuseTexture", m_texture), D3D_OK);
        // Direct3D's row-vector convention: scale by a half, then move right by a half.
        D3DXMATRIX viewProj(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
        // Set on m_global and seen by m_effect through the pool. Vertex (1, 1) becomes (1, 0.5)
        // and (−1, −1) becomes (0, −0.5), so clip x 0 to 1 and y 0.5 to −0.5 cover pixels 32 to 63
        // and rows 16 to 47.
        ASSERT_EQ(m_global->SetMatrix("g_mViewProj", &viewProj), D3D_OK);
    }
    // The effects go before the pool they were created in, and the texture after the effect that
    // had it bound, so each count reaching 0 shows nothing kept a reference. The base TearDown
    // runs last.
    void TearDown() override
    {
        if (m_effect) {
            EXPECT_EQ(m_effect->Release(), 0u);
        }
        if (m_global) {
            EXPECT_EQ(m_global->Release(), 0u);
        }
        if (m_pool) {
            EXPECT_EQ(m_pool->Release(), 0u);
        }
        if (m_texture) {
            EXPECT_EQ(m_texture->Release(), 0u);
        }
        D3d9RenderTest::TearDown();
    }

    // An effect made from text in the fixture's pool; the compiler's messages in *errors.
    HRESULT CreateFromText(const std::string& text, ID3DXEffect** effect, std::string* errors)
    {
        ID3DXBuffer* buffer = nullptr;
        const HRESULT hr = D3DXCreateEffect(m_device, text.data(), static_cast<UINT>(text.size()), nullptr,
            nullptr, 0, m_pool, effect, &buffer);
        // The buffer comes back only when the compiler reports something; otherwise *errors keeps
        // its value.
        if (buffer) {
            *errors = static_cast<const char*>(buffer->GetBufferPointer());
            buffer->Release();
        }
        return hr;
    }

    // The quad from (-1, -1) to (1, 1), which g_mViewProj maps onto the right half of the target
    // between rows 16 and 48; texture coordinates 0..1 from its top left.
    void DrawQuad()
    {
        const TexturedVertex quad[4]
            = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }
    void SaveEffectPicture(const Picture& picture, const std::string& suffix = "")
    {
        const std::string folder = RenderOutputFolder();
        if (folder.empty())
            return;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("effect-") + info->name() + (suffix.empty() ? "" : "-" + suffix);
        EXPECT_TRUE(WritePng(folder + "/" + name + ".png", static_cast<int>(picture.width),
            static_cast<int>(picture.height), picture.pixels));
    }
    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        m_device->GetRenderState(state, &value);
        return value;
    }

    ID3DXEffectPool* m_pool = nullptr;
    ID3DXEffect* m_global = nullptr;
    ID3DXEffect* m_effect = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
};

TEST_F(EffectRender, TwoPassesWithTheirStatesAndASharedParameterThenEndRestoresTheCallersStates)
{
    // Set on the scene's effect, read by the other.
    const D3DXVECTOR4 tint(1.0f, 0.5f, 1.0f, 1.0f);
    ASSERT_EQ(m_global->SetVector("g_cDiffuseColor1", &tint), D3D_OK);
    const D3DXVECTOR4 add(0.0f, 0.0f, 0.25f, 0.0f);
    ASSERT_EQ(m_effect->SetVector("g_Add", &add), D3D_OK);
    // Fills both elements of lightParam; AddPS reads element 1, whose first component is 0.125.
    const float lightParam[8] = {0, 0, 0, 0, 0.125f, 0, 0, 0};
    ASSERT_EQ(m_effect->SetValue("lightParam", lightParam, sizeof lightParam), D3D_OK);

    // The caller's own states, some of which the technique changes.
    IDirect3DTexture9* callersTexture = MakeTexture(1, 1, {0xFF808080});
    // These values differ from what the passes set or are never touched by them, so the checks
    // after End show which were put back.
    m_device->SetTexture(0, callersTexture);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    ASSERT_EQ(m_effect->SetTechnique("TwoPass"), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(m_effect->Begin(&passes, 0), D3D_OK);
    // TwoPass has the passes Base and Glow.
    ASSERT_EQ(passes, 2u);
    for (UINT pass = 0; pass < passes; ++pass) {
        ASSERT_EQ(m_effect->BeginPass(pass), D3D_OK);
        DrawQuad();
        ASSERT_EQ(m_effect->EndPass(), D3D_OK);
    }
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), TRUE); // the last pass's, until End
    ASSERT_EQ(m_effect->End(), D3D_OK);

    // Back on the caller's states: a fixed-function quad draws as before Begin.
    const ScreenVertex quad[4]
        = {{0 - 0.5f, 0 - 0.5f, 0.5f, 1, 0xFF123456, 0, 0}, {8 - 0.5f, 0 - 0.5f, 0.5f, 1, 0xFF123456, 1, 0},
            {0 - 0.5f, 8 - 0.5f, 0.5f, 1, 0xFF123456, 0, 1}, {8 - 0.5f, 8 - 0.5f, 0.5f, 1, 0xFF123456, 1, 1}};
    // The caller's texture is still bound after End, so stage 0 selects the diffuse colour, and
    // the quad shows 123456 whatever that texture holds.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetFVF(kScreenFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    m_device->EndScene();

    const Picture picture = BackBuffer();
    SaveEffectPicture(picture);
    // Tinted texels plus (0.125, 0, 0.25) added by the second pass.
    EXPECT_TRUE(ColourNear(picture.At(40, 24), 0xFFFF0040, 2)); // red texel
    // Green (0, FF, 0) tinted by (1, 0.5, 1) is (0, 80, 0). Adding 0.125×255 ≈ 20 red and 0.25×255
    // ≈ 40 blue gives 208040.
    EXPECT_TRUE(ColourNear(picture.At(56, 24), 0xFF208040, 2)); // green texel, green halved
    EXPECT_TRUE(ColourNear(picture.At(40, 40), 0xFF2000FF, 2)); // blue texel
    EXPECT_TRUE(ColourNear(picture.At(56, 40), 0xFFFF80FF, 2)); // white texel
    // The matrix put the quad in the right half between rows 16 and 48.
    EXPECT_EQ(picture.At(31, 32), 0xFF000000u);
    EXPECT_NE(picture.At(32, 32), 0xFF000000u);
    // Column 31 and row 15 lie just outside the quad's first column and row; row 48 is the first
    // below it.
    EXPECT_EQ(picture.At(48, 15), 0xFF000000u);
    EXPECT_NE(picture.At(48, 16), 0xFF000000u);
    EXPECT_EQ(picture.At(48, 48), 0xFF000000u);
    EXPECT_EQ(picture.At(4, 4), 0xFF123456u);

    // After End each state holds the value set before Begin, not the passes' values.
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    DWORD sampler = 0;
    m_device->GetSamplerState(0, D3DSAMP_MINFILTER, &sampler);
    EXPECT_EQ(sampler, static_cast<DWORD>(D3DTEXF_LINEAR));
    m_device->GetSamplerState(0, D3DSAMP_ADDRESSU, &sampler);
    EXPECT_EQ(sampler, static_cast<DWORD>(D3DTADDRESS_WRAP));
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture adds a reference, which is released before the count check below.
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, callersTexture);
    if (bound)
        bound->Release();
    m_device->SetTexture(0, nullptr);
    EXPECT_EQ(callersTexture->Release(), 0u);
}

TEST_F(EffectRender, ValuesSetInsideAPassReachTheDrawsThroughCommitChanges)
{
    ASSERT_EQ(m_effect->SetTechnique("AddOnly"), D3D_OK);
    const D3DXVECTOR4 red(1, 0, 0, 1);
    const D3DXVECTOR4 green(0, 1, 0, 1);
    const D3DXVECTOR4 blue(0, 0, 1, 1);
    // Each matrix shrinks the quad to a quarter and moves it. Left covers pixels 8 to 23, middle
    // 24 to 39 and right 40 to 55, all in rows 24 to 39.
    D3DXMATRIX left(0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, -0.5f, 0, 0, 1);
    D3DXMATRIX middle(0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX right(0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    // Set before Begin, so BeginPass takes them without CommitChanges.
    m_effect->SetVector("g_Add", &red);
    m_global->SetMatrix("g_mViewProj", &left);
    UINT passes = 0;
    ASSERT_EQ(m_effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(m_effect->BeginPass(0), D3D_OK);
    DrawQuad(); // red, on the left
    m_effect->SetVector("g_Add", &green);
    m_global->SetMatrix("g_mViewProj", &middle);
    DrawQuad(); // not committed: red again, on the left
    m_effect->SetVector("g_Add", &blue);
    m_global->SetMatrix("g_mViewProj", &right);
    // Committing on m_effect also sends the matrix set on m_global, as the two share it through
    // the pool.
    ASSERT_EQ(m_effect->CommitChanges(), D3D_OK);
    DrawQuad(); // blue on the right
    m_effect->EndPass();
    m_effect->End();
    m_device->EndScene();

    const Picture picture = BackBuffer();
    SaveEffectPicture(picture);
    EXPECT_EQ(picture.At(16, 32), 0xFFFF0000u);
    // Black in the middle shows the uncommitted green and middle matrix never reached a draw.
    EXPECT_EQ(picture.At(32, 32), 0xFF000000u);
    EXPECT_EQ(picture.At(48, 32), 0xFF0000FFu);
}

TEST_F(EffectRender, ParameterValuesAndProgramsSurviveADeviceReset)
{
    ASSERT_EQ(m_effect->SetTechnique("AddOnly"), D3D_OK);
    const D3DXVECTOR4 colour(0.5f, 0.25f, 1.0f, 1.0f);
    m_effect->SetVector("g_Add", &colour);
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    m_global->SetMatrix("g_mViewProj", &identity);

    // The effects are told of the loss before Reset and of the new device after, in that order. No
    // value is set again afterwards, so only values kept across the Reset can give the colour.
    ASSERT_EQ(m_effect->OnLostDevice(), D3D_OK);
    ASSERT_EQ(m_global->OnLostDevice(), D3D_OK);
    ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);
    ASSERT_EQ(m_effect->OnResetDevice(), D3D_OK);
    ASSERT_EQ(m_global->OnResetDevice(), D3D_OK);

    m_device->BeginScene();
    UINT passes = 0;
    m_effect->Begin(&passes, 0);
    m_effect->BeginPass(0);
    DrawQuad();
    m_effect->EndPass();
    m_effect->End();
    m_device->EndScene();
    const Picture picture = BackBuffer();
    SaveEffectPicture(picture);
    // g_Add gives 0.5×255 ≈ 80 red, 0.25×255 ≈ 40 green and FF blue; the identity matrix spreads
    // the quad over the whole target.
    EXPECT_TRUE(ColourNear(picture.At(32, 32), 0xFF8040FF, 1));
}

TEST_F(EffectRender, GlslThatDoesNotCompileFailsTheLoadWithTheCompilersMessageAndLine)
{
    const std::string text = "float4 g_Colour;\n"
                             "glsl vertex {\n"
                             "layout(location = 0) in vec4 inPosition;\n"
                             "void VS() { gl_Position = inPosition; }\n"
                             "}\n"
                             "glsl fragment {\n"
                             "layout(location = 0) out vec4 outColour;\n"
                             "void PS() { outColour = g_Colour * undeclaredThing; }\n"
                             "}\n"
                             "technique T { pass { VertexShader = VS; PixelShader = PS; } }\n";
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The failing load returns no effect, and its messages buffer must still come back.
    EXPECT_EQ(D3DXCreateEffect(m_device, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0,
                  m_pool, &effect, &errors),
        D3DXERR_INVALIDDATA);
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    const std::string message = static_cast<const char*>(errors->GetBufferPointer());
    EXPECT_NE(message.find("does not compile"), std::string::npos) << message;
    EXPECT_NE(message.find("undeclaredThing"), std::string::npos) << message;
    EXPECT_NE(message.find(":8("), std::string::npos) << message; // the effect file's line
    errors->Release();
}

TEST_F(EffectRender, ATechniqueThatReadsItsTargetDrawsWhereTheRendererCanAndElseDoesNotValidate)
{
    const std::string text = "glsl vertex {\n"
                             "layout(location = 0) in vec4 inPosition;\n"
                             "void VS() { gl_Position = tm_ClipFromD3D(vec4(inPosition.xy, 0.5, 1.0)); }\n"
                             "}\n"
                             "glsl fragment {\n"
                             "#ifdef TM_FRAMEBUFFER_FETCH\n"
                             "layout(location = 0) inout vec4 outColour;\n"
                             "void AddPS() { outColour += vec4(0.25, 0.0, 0.0, 0.0); }\n"
                             "#else\n"
                             "layout(location = 0) out vec4 outColour;\n"
                             "#endif\n"
                             "void PS() { outColour = vec4(0.0, 0.5, 0.0, 1.0); }\n"
                             "}\n"
                             "technique Plain { pass { VertexShader = VS; PixelShader = PS; } }\n"
                             "technique Add < string Requires = \"FramebufferFetch\"; >\n"
                             "{ pass { VertexShader = VS; PixelShader = AddPS; } }\n";
    // AddPS is compiled only under TM_FRAMEBUFFER_FETCH, yet CreateFromText must succeed in both
    // rounds; the Requires annotation moves the refusal to validation and BeginPass.
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        // Constructed before the effect in each round, so each round's effect is created after
        // this round's setting.
        const FramebufferFetchSetting setting(allowed);
        ID3DXEffect* effect = nullptr;
        std::string errors;
        ASSERT_EQ(CreateFromText(text, &effect, &errors), D3D_OK) << errors;
        EXPECT_EQ(effect->ValidateTechnique("Plain"), D3D_OK);
        EXPECT_EQ(effect->ValidateTechnique("Add"), allowed ? D3D_OK : E_FAIL);
        // An unknown technique name is an invalid call, not a validation failure.
        EXPECT_EQ(effect->ValidateTechnique("Missing"), D3DERR_INVALIDCALL);

        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // These passes set no states of their own, so culling and depth are turned off here. The
        // vertex shader ignores g_mViewProj, so the quad fills the target.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_device->BeginScene();
        UINT passes = 0;
        for (const char* technique : {"Plain", "Add"}) {
            ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
            ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
            // Begin succeeds for both techniques; only BeginPass refuses Add when it is not
            // allowed, and End still closes the Begin.
            const bool begun = SUCCEEDED(effect->BeginPass(0));
            EXPECT_EQ(begun, allowed || std::strcmp(technique, "Plain") == 0);
            if (begun) {
                // Twice: the second draw reads what the first wrote.
                DrawQuad();
                if (std::strcmp(technique, "Add") == 0)
                    DrawQuad();
                effect->EndPass();
            }
            effect->End();
        }
        m_device->EndScene();
        const Picture picture = BackBuffer();
        // Plain writes (0, 0.5, 0), which is 008000. Each Add draw adds 0.25 red to what is there,
        // so two give 80 red. An Add that was never begun leaves 008000.
        EXPECT_TRUE(ColourNear(picture.At(32, 32), allowed ? 0xFF808000 : 0xFF008000, 2))
            << std::hex << picture.At(32, 32);
        // Released inside the loop, so the next round creates its own effect.
        EXPECT_EQ(effect->Release(), 0u);
    }
}

TEST_F(EffectRender, TheExampleOfTheFormatDescriptionLoads)
{
    // Effect authors start from this example: it must stay a working effect.
    std::string description;
    ASSERT_TRUE(ReadFile(
        std::string(std::getenv("TM_SOURCE_DIR")) + "/platform/d3dx9/effect/EffectFormat.md", &description));
    // The example is the first fenced block after this heading. The fence line and its newline, 4
    // characters, are skipped at both ends.
    const size_t section = description.find("## A complete example");
    ASSERT_NE(section, std::string::npos);
    const size_t start = description.find("```\n", section);
    ASSERT_NE(start, std::string::npos);
    const size_t end = description.find("```\n", start + 4);
    ASSERT_NE(end, std::string::npos);
    const std::string text = description.substr(start + 4, end - start - 4);
    ID3DXEffect* effect = nullptr;
    std::string errors;
    ASSERT_EQ(CreateFromText(text, &effect, &errors), D3D_OK) << errors;
    UINT passes = 0;
    // The example must define PostProcess with a single pass.
    EXPECT_EQ(effect->SetTechnique("PostProcess"), D3D_OK);
    EXPECT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    effect->End();
    EXPECT_EQ(effect->Release(), 0u);
}

TEST_F(EffectRender, EveryShippedEffectLoadsAtEveryLevelWithItsTechniquesValid)
{
    // The levels' files are edited together; one that no longer compiles shows only on a device of
    // its level. A technique may fail to validate only where it names what it requires.
    const std::filesystem::path folder
        = std::filesystem::path(std::getenv("TM_SOURCE_DIR")) / "data" / "shader";
    size_t files = 0, techniques = 0;
    // Only .fxo files are loaded; each one found is checked.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".fxo")
            continue;
        ++files;
        const std::string name = entry.path().filename().string();
        std::string text;
        ASSERT_TRUE(ReadFile(entry.path().string(), &text)) << name;
        ID3DXEffect* effect = nullptr;
        std::string errors;
        ASSERT_EQ(CreateFromText(text, &effect, &errors), D3D_OK) << name << ": " << errors;
        // Techniques are declared at the start of a line: "technique Name".
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string keyword, techniqueName;
            // A technique line has technique as its first word and starts with t in column 0, so
            // indented lines are skipped. line[0] is read only after two words were found, so the
            // line is not empty.
            if (!(words >> keyword >> techniqueName) || keyword != "technique" || line[0] != 't')
                continue;
            D3DXHANDLE handle = effect->GetTechniqueByName(techniqueName.c_str());
            ASSERT_NE(handle, nullptr) << name << " " << techniqueName;
            ++techniques;
            // Techniques with a Requires annotation must load and be found, but are not validated,
            // since they may fail where the renderer lacks what they name.
            if (effect->GetAnnotationByName(handle, "Requires") == nullptr) {
                EXPECT_EQ(effect->ValidateTechnique(handle), D3D_OK) << name << " " << techniqueName;
            }
        }
        EXPECT_EQ(effect->Release(), 0u) << name;
    }
    EXPECT_GE(files, 3u);
    // At least as many techniques in all as there are files.
    EXPECT_GE(techniques, files);
}

} // namespace
} // namespace tmtest
