// ID3DXEffect on a device without GL: parameters, annotations and descriptions, quiet failures
// for unknown names, the pass protocol with state save and restore, the pool, files, reference
// counts and the shader profiles.

#include "platform/win32/HostPath.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <d3dx9.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace tmtest {
namespace {

// In the manner of the post-filter files: pixel offsets named by a string annotation, scale
// annotations on the pass, and a technique that sets states and reads two textures.
const char* kFilterEffect = R"(
shared float4x4 g_mViewProj : VIEWPROJECTION;
shared texture g_WaterTexture;
float4 g_avSampleOffsets[4] = {{-1, 0, 0, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 1, 0, 0}};
int g_iTexelConversion <string ConvertPixelsToTexels = "g_avSampleOffsets";> = 3;
bool g_bEnabled = true;
float shiftY = 0.5;
float3 g_vDirection = {1, 2, 3};
float4 lightParam[2];
float4x4 mWorldMatrixArray[20];
texture g_txSrcColor;
sampler SrcSampler = sampler_state { Texture = <g_txSrcColor>; MinFilter = Point; AddressU = Clamp; };
sampler WaterSampler = sampler_state { Texture = <g_WaterTexture>; MagFilter = Linear; };

glsl vertex { void QuadVS() { gl_Position = vec4(0.0); } }
glsl fragment { layout(location = 0) out vec4 c; void CopyPS() { c = texture(SrcSampler, vec2(0.0)); } }

technique PostProcess
{
    pass Down <float fScaleX = 0.25; float fScaleY = 0.5;>
    {
        VertexShader = QuadVS;
        PixelShader = CopyPS;
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        DestBlend = One;
    }
}

technique Plain
{
    pass { CullMode = CW; }
    pass { FogEnable = true; }
}
)";

// Each test starts with a pool and an effect compiled from kFilterEffect on the null device.
// TearDown expects each to drop to zero on its last Release, so a test that releases m_effect
// itself must set it to nullptr.
class EffectApi : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        // The pool must exist before Make, which passes m_pool to every effect it builds, so all
        // effects in a test share it.
        ASSERT_EQ(D3DXCreateEffectPool(&m_pool), D3D_OK);
        m_effect = Make(kFilterEffect);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        // The null checks cover a SetUp whose ASSERT stopped before the effect or pool was made.
        if (m_effect) {
            EXPECT_EQ(m_effect->Release(), 0u);
        }
        if (m_pool) {
            EXPECT_EQ(m_pool->Release(), 0u);
        }
        NullDeviceTest::TearDown();
    }
    // Compiles text into the shared pool and returns nullptr on failure. When both an error buffer
    // and message exist, the buffer's text is copied out, and the buffer is released either way.
    // The length is passed explicitly, so the text needs no terminator.
    ID3DXEffect* Make(const std::string& text, std::string* message = nullptr)
    {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        D3DXCreateEffect(m_device, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, m_pool,
            &effect, &errors);
        if (errors) {
            if (message)
                *message = static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        return effect;
    }
    // Returns 0 if GetRenderState leaves the value untouched.
    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        m_device->GetRenderState(state, &value);
        return value;
    }
    // The -999 start makes a failed GetFloat show as an obviously wrong value beside the failed
    // expectation. Ints and bools read through it as floats: 3 as 3.0, true as 1.0.
    float Float(ID3DXEffect* effect, D3DXHANDLE handle)
    {
        float value = -999.0f;
        EXPECT_EQ(effect->GetFloat(handle, &value), D3D_OK);
        return value;
    }

    ID3DXEffectPool* m_pool = nullptr;
    ID3DXEffect* m_effect = nullptr;
};

TEST_F(EffectApi, ParametersAnnotationsAndDescriptionsAsThePostFilterReadsThem)
{
    // Enumeration in file order, samplers included, until NULL.
    std::vector<std::string> names;
    // The condition assigns the handle, so the loop stops at the first null handle.
    for (UINT i = 0; D3DXHANDLE handle = m_effect->GetParameter(nullptr, i); ++i) {
        D3DXPARAMETER_DESC desc;
        ASSERT_EQ(m_effect->GetParameterDesc(handle, &desc), D3D_OK);
        names.push_back(desc.Name);
    }
    EXPECT_EQ(names,
        (std::vector<std::string> {"g_mViewProj", "g_WaterTexture", "g_avSampleOffsets", "g_iTexelConversion",
            "g_bEnabled", "shiftY", "g_vDirection", "lightParam", "mWorldMatrixArray", "g_txSrcColor",
            "SrcSampler", "WaterSampler"}));

    // The conversion the post filter makes: the annotation names the array, whose size gives the count.
    D3DXHANDLE withAnnotation = m_effect->GetParameter(nullptr, 3);
    // Index 3 in the order above is g_iTexelConversion.
    D3DXHANDLE annotation = m_effect->GetAnnotationByName(withAnnotation, "ConvertPixelsToTexels");
    ASSERT_NE(annotation, nullptr);
    LPCSTR target = nullptr;
    ASSERT_EQ(m_effect->GetString(annotation, &target), D3D_OK);
    EXPECT_STREQ(target, "g_avSampleOffsets");
    D3DXHANDLE offsets = m_effect->GetParameterByName(nullptr, target);
    ASSERT_NE(offsets, nullptr);
    D3DXPARAMETER_DESC desc;
    ASSERT_EQ(m_effect->GetParameterDesc(offsets, &desc), D3D_OK);
    // 4 float4 elements × 16 bytes = 64.
    EXPECT_EQ(desc.Bytes, 64u);
    EXPECT_EQ(desc.Elements, 4u);
    EXPECT_EQ(desc.Class, D3DXPC_VECTOR);
    EXPECT_EQ(desc.Type, D3DXPT_FLOAT);
    D3DXVECTOR4 vectors[4];
    ASSERT_EQ(m_effect->GetVectorArray(offsets, vectors, 4), D3D_OK);
    EXPECT_EQ(vectors[1], D3DXVECTOR4(1, 0, 0, 0));
    vectors[1].x = 1.0f / 64;
    ASSERT_EQ(m_effect->SetVectorArray(offsets, vectors, 4), D3D_OK);
    // The name serves as a handle here, and two elements suffice to read element 1 back.
    ASSERT_EQ(m_effect->GetVectorArray("g_avSampleOffsets", vectors, 2), D3D_OK);
    EXPECT_EQ(vectors[1].x, 1.0f / 64);

    // Pass annotations through technique and pass handles.
    D3DXHANDLE technique = m_effect->GetTechniqueByName("PostProcess");
    ASSERT_NE(technique, nullptr);
    D3DXHANDLE pass = m_effect->GetPass(technique, 0);
    ASSERT_NE(pass, nullptr);
    // PostProcess has one pass, so index 1 yields null.
    EXPECT_EQ(m_effect->GetPass(technique, 1), nullptr);
    EXPECT_EQ(Float(m_effect, m_effect->GetAnnotationByName(pass, "fScaleX")), 0.25f);
    EXPECT_EQ(Float(m_effect, m_effect->GetAnnotationByName(pass, "fScaleY")), 0.5f);
    // GetPass also accepts a technique name, and Plain's first pass carries no annotations.
    EXPECT_EQ(m_effect->GetAnnotationByName(m_effect->GetPass("Plain", 0), "fScaleX"), nullptr);

    struct Described {
        const char* name;
        D3DXPARAMETER_CLASS type;
        UINT rows, columns, elements, bytes;
        DWORD flags;
    };
    // Bytes is rows × columns × 4 × element count (1 when 0): 4×4×4×20 = 1280 for
    // mWorldMatrixArray and 1×4×4×2 = 32 for lightParam. The texture reports 0 bytes, and only
    // g_mViewProj carries the shared flag.
    const Described described[] = {
        {"g_mViewProj", D3DXPC_MATRIX_ROWS, 4, 4, 0, 64, D3DX_PARAMETER_SHARED},
        {"mWorldMatrixArray", D3DXPC_MATRIX_ROWS, 4, 4, 20, 1280, 0},
        {"lightParam", D3DXPC_VECTOR, 1, 4, 2, 32, 0},
        {"g_vDirection", D3DXPC_VECTOR, 1, 3, 0, 12, 0},
        {"shiftY", D3DXPC_SCALAR, 1, 1, 0, 4, 0},
        {"g_txSrcColor", D3DXPC_OBJECT, 1, 1, 0, 0, 0},
    };
    for (const Described& d : described) {
        ASSERT_EQ(m_effect->GetParameterDesc(d.name, &desc), D3D_OK) << d.name;
        EXPECT_EQ(desc.Class, d.type) << d.name;
        EXPECT_EQ(desc.Rows, d.rows) << d.name;
        EXPECT_EQ(desc.Columns, d.columns) << d.name;
        EXPECT_EQ(desc.Elements, d.elements) << d.name;
        EXPECT_EQ(desc.Bytes, d.bytes) << d.name;
        EXPECT_EQ(desc.Flags, d.flags) << d.name;
    }
    ASSERT_EQ(m_effect->GetParameterDesc("g_mViewProj", &desc), D3D_OK);
    EXPECT_STREQ(desc.Semantic, "VIEWPROJECTION");
}

TEST_F(EffectApi, ValuesSetByEveryCallReadBackWithTheirDefaultsBefore)
{
    // Defaults come from the file: the int 3 and the bool true read back as floats.
    EXPECT_EQ(Float(m_effect, "shiftY"), 0.5f);
    EXPECT_EQ(Float(m_effect, "g_iTexelConversion"), 3.0f);
    EXPECT_EQ(Float(m_effect, "g_bEnabled"), 1.0f);

    const float one = 1.25f;
    const int four = 4;
    const float three[3] = {7, 8, 9};
    const float eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Sizes are in bytes: 4 for a scalar, 12 for float3, 32 for two float4 elements.
    EXPECT_EQ(m_effect->SetValue("shiftY", &one, 4), D3D_OK);
    EXPECT_EQ(m_effect->SetValue("g_iTexelConversion", &four, 4), D3D_OK);
    EXPECT_EQ(m_effect->SetValue("g_vDirection", three, 12), D3D_OK);
    EXPECT_EQ(m_effect->SetValue("lightParam", eight, 32), D3D_OK);
    EXPECT_EQ(Float(m_effect, "shiftY"), 1.25f);
    EXPECT_EQ(Float(m_effect, "g_iTexelConversion"), 4.0f);
    D3DXVECTOR4 vectors[2];
    ASSERT_EQ(m_effect->GetVectorArray("g_vDirection", vectors, 1), D3D_OK);
    // A float3 reads back through GetVectorArray with w set to 0.
    EXPECT_EQ(vectors[0], D3DXVECTOR4(7, 8, 9, 0));
    ASSERT_EQ(m_effect->GetVectorArray("lightParam", vectors, 2), D3D_OK);
    EXPECT_EQ(vectors[1], D3DXVECTOR4(5, 6, 7, 8));

    EXPECT_EQ(m_effect->SetBool("g_bEnabled", FALSE), D3D_OK);
    EXPECT_EQ(Float(m_effect, "g_bEnabled"), 0.0f);
    const int yes = 7; // any non-zero value is true
    EXPECT_EQ(m_effect->SetValue("g_bEnabled", &yes, 4), D3D_OK);
    EXPECT_EQ(Float(m_effect, "g_bEnabled"), 1.0f);
    EXPECT_EQ(m_effect->SetInt("g_iTexelConversion", -2), D3D_OK);
    EXPECT_EQ(Float(m_effect, "g_iTexelConversion"), -2.0f);
    EXPECT_EQ(m_effect->SetFloat("shiftY", -0.75f), D3D_OK);
    EXPECT_EQ(Float(m_effect, "shiftY"), -0.75f);
    const D3DXVECTOR4 direction(1, 0, 0, 5);
    // SetVector on a float3 keeps only x, y and z, so w = 5 is dropped and reads back as 0.
    EXPECT_EQ(m_effect->SetVector("g_vDirection", &direction), D3D_OK);
    ASSERT_EQ(m_effect->GetVectorArray("g_vDirection", vectors, 1), D3D_OK);
    EXPECT_EQ(vectors[0], D3DXVECTOR4(1, 0, 0, 0));
    D3DXMATRIX matrices[20];
    // Only the count matters here: 20 matches the declared array length.
    EXPECT_EQ(m_effect->SetMatrixArray("mWorldMatrixArray", matrices, 20), D3D_OK);
    EXPECT_EQ(m_effect->SetMatrix("g_mViewProj", &matrices[0]), D3D_OK);
    D3DXMATRIX placed;
    D3DXMatrixIdentity(&placed);
    placed._41 = 1;
    placed._12 = 7; // not symmetric: rows come back as rows
    D3DXMATRIX back;
    EXPECT_EQ(m_effect->SetMatrix("g_mViewProj", &placed), D3D_OK);
    ASSERT_EQ(m_effect->GetMatrix("g_mViewProj", &back), D3D_OK);
    EXPECT_EQ(back, placed);
}

TEST_F(EffectApi, UnknownNamesAndWrongKindsFailQuietly)
{
    const D3DXVECTOR4 vector(1, 2, 3, 4);
    D3DXMATRIX matrix;
    D3DXMATRIX matrices[21];
    float f = 0;
    LPCSTR text = nullptr;
    // Unknown names, including another effect's handle and NULL.
    ID3DXEffect* other = Make("float shiftY; technique PostProcess { pass { } }");
    ASSERT_NE(other, nullptr);
    D3DXHANDLE foreign = other->GetParameterByName(nullptr, "shiftY");
    ASSERT_NE(foreign, nullptr);
    // Each of the three bad handles (unknown name, other effect's handle, null) must fail every
    // call below with D3DERR_INVALIDCALL or nullptr.
    for (D3DXHANDLE unknown :
        {static_cast<D3DXHANDLE>("g_NotThere"), foreign, static_cast<D3DXHANDLE>(nullptr)}) {
        EXPECT_EQ(m_effect->SetFloat(unknown, 1.0f), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_effect->SetValue(unknown, &f, 4), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_effect->SetVector(unknown, &vector), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_effect->SetMatrix(unknown, &matrix), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_effect->SetTexture(unknown, nullptr), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_effect->GetFloat(unknown, &f), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_effect->GetAnnotationByName(unknown, "fScaleX"), nullptr);
        EXPECT_EQ(m_effect->GetPass(unknown, 0), nullptr);
        EXPECT_EQ(m_effect->SetTechnique(unknown), D3DERR_INVALIDCALL);
    }
    other->Release();
    EXPECT_EQ(m_effect->GetParameterByName(nullptr, "g_NotThere"), nullptr);
    EXPECT_EQ(m_effect->GetTechniqueByName("NoSuchTechnique"), nullptr);
    // 12 is the parameter count, one past the last valid index.
    EXPECT_EQ(m_effect->GetParameter(nullptr, 12), nullptr);

    // Calls that do not suit the parameter.
    EXPECT_EQ(m_effect->SetMatrix("g_vDirection", &matrix), D3DERR_INVALIDCALL);
    // An array parameter refuses a single matrix.
    EXPECT_EQ(m_effect->SetMatrix("mWorldMatrixArray", &matrix), D3DERR_INVALIDCALL);
    // 21 matrices exceed the 20 declared elements.
    EXPECT_EQ(m_effect->SetMatrixArray("mWorldMatrixArray", matrices, 21), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->SetVector("g_mViewProj", &vector), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->GetMatrix("g_vDirection", &matrix), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->GetMatrix("mWorldMatrixArray", &matrix), D3DERR_INVALIDCALL);
    // A null output pointer is refused as well.
    EXPECT_EQ(m_effect->GetMatrix("g_mViewProj", nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->SetFloat("lightParam", 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->SetTexture("shiftY", nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->SetValue("g_txSrcColor", &f, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->GetString("shiftY", &text), D3DERR_INVALIDCALL);
    EXPECT_EQ(Float(m_effect, "shiftY"), 0.5f); // untouched by all of the above

    // An unknown technique leaves the current one: the file's first.
    UINT passes = 0;
    // The rejected SetTechnique calls above left the first technique, PostProcess with its one
    // pass, current.
    ASSERT_EQ(m_effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    m_effect->End();
}

TEST_F(EffectApi, PassesFollowTheProtocolAndEndPutsBackWhatTheTechniqueChanged)
{
    // Two textures, so the effect's binding can be told apart from the caller's after End.
    IDirect3DTexture9* source = nullptr;
    IDirect3DTexture9* callers = nullptr;
    ASSERT_EQ(
        m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &source, nullptr), D3D_OK);
    ASSERT_EQ(
        m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &callers, nullptr), D3D_OK);
    ASSERT_EQ(m_effect->SetTexture("g_txSrcColor", source), D3D_OK);
    EXPECT_EQ(Count(source), 2u); // the effect holds one

    // These caller states, set before Begin, are the values End must put back.
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_device->SetTexture(0, callers);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);

    // The calls must come in the order Begin, BeginPass, EndPass, End; each one out of order is
    // refused here.
    EXPECT_EQ(m_effect->BeginPass(0), D3DERR_INVALIDCALL); // outside Begin
    EXPECT_EQ(m_effect->EndPass(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->End(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_effect->SetTechnique("PostProcess"), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(m_effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    // A nested Begin is refused.
    EXPECT_EQ(m_effect->Begin(&passes, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->SetTechnique("Plain"), D3DERR_INVALIDCALL); // not while begun
    // Index 1 is out of range for the one-pass PostProcess.
    EXPECT_EQ(m_effect->BeginPass(1), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(m_effect->BeginPass(0), D3DERR_INVALIDCALL); // inside a pass
    // Inside the pass, the pass's states are in force on the device.
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(0, &bound); // SrcSampler is the first sampler: unit 0
    EXPECT_EQ(bound, source);
    bound->Release();
    DWORD filter = 0;
    m_device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_POINT));
    // CommitChanges is accepted inside a pass.
    ASSERT_EQ(m_effect->CommitChanges(), D3D_OK);
    ASSERT_EQ(m_effect->EndPass(), D3D_OK);
    ASSERT_EQ(m_effect->End(), D3D_OK);

    // ZWRITEENABLE comes back TRUE though the test never set it, i.e. the value it held before
    // Begin.
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW)); // not the technique's
    m_device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR));
    m_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, callers);
    bound->Release();

    // A state-only technique changes only its own states, and each pass keeps the earlier ones.
    ASSERT_EQ(m_effect->SetTechnique(m_effect->GetTechniqueByName("Plain")), D3D_OK);
    ASSERT_EQ(m_effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 2u);
    m_effect->BeginPass(0);
    m_effect->EndPass();
    m_effect->BeginPass(1);
    // Pass 0's CullMode = CW still stands after its EndPass, beside pass 1's fog.
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
    m_effect->EndPass();
    m_effect->End();
    // End puts back the states of both passes.
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(FALSE));

    // References are exact: only the device's binding and the effect's hold remain.
    m_device->SetTexture(0, nullptr);
    EXPECT_EQ(callers->Release(), 0u);
    EXPECT_EQ(m_effect->SetTexture("g_txSrcColor", nullptr), D3D_OK);
    EXPECT_EQ(source->Release(), 0u);
}

TEST_F(EffectApi, SharedParametersLiveInThePoolWhileAnEffectDeclaresThem)
{
    // An effect of shared parameters only, with no technique, still loads.
    ID3DXEffect* scene = Make("shared texture g_WaterTexture;\nshared float3 g_vFogColor;\n"
                              "shared float g_fLightIntensity = 0.6;");
    ASSERT_NE(scene, nullptr);
    // The first default stands; a value set on one effect is read on the other.
    ID3DXEffect* reader = Make("shared float g_fLightIntensity = 0.1;");
    ASSERT_NE(reader, nullptr);
    // The reader declares 0.1, but the value already in the pool (0.6) wins.
    EXPECT_EQ(Float(reader, "g_fLightIntensity"), 0.6f);
    ASSERT_EQ(scene->SetFloat("g_fLightIntensity", 0.25f), D3D_OK);
    EXPECT_EQ(Float(reader, "g_fLightIntensity"), 0.25f);
    ASSERT_EQ(reader->SetFloat("g_fLightIntensity", 0.75f), D3D_OK);
    EXPECT_EQ(Float(scene, "g_fLightIntensity"), 0.75f);

    // Another type under a shared name fails the load.
    std::string message;
    // Loading fails with nullptr and Make returns the message naming both types.
    EXPECT_EQ(Make("shared float4 g_vFogColor;", &message), nullptr);
    EXPECT_NE(message.find(
                  "shared parameter \"g_vFogColor\" is float4 here but float3 in another effect of the pool"),
        std::string::npos)
        << message;

    // A shared texture is held while some effect declares it, and let go with the last one.
    IDirect3DTexture9* water = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &water, nullptr), D3D_OK);
    ASSERT_EQ(scene->SetTexture("g_WaterTexture", water), D3D_OK);
    EXPECT_EQ(Count(water), 2u);
    // Releasing scene keeps the texture held, since m_effect also declares g_WaterTexture.
    EXPECT_EQ(scene->Release(), 0u);
    EXPECT_EQ(Count(water), 2u); // m_effect declares it too
    EXPECT_EQ(m_effect->Release(), 0u);
    // Nulled so TearDown does not release it again.
    m_effect = nullptr;
    // reader never declares the texture, so releasing m_effect, the last declarer, drops the
    // effect's hold.
    EXPECT_EQ(Count(water), 1u);
    EXPECT_EQ(reader->Release(), 0u);
    EXPECT_EQ(water->Release(), 0u);
}

TEST_F(EffectApi, EffectsCountReferencesAndHoldTheirDeviceAndPool)
{
    // Baselines are taken because the fixture's effect already holds the device and the pool.
    const ULONG deviceCount = Count(m_device);
    const ULONG poolCount = Count(m_pool);
    ID3DXEffect* effect = Make("float f;");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Count(m_device), deviceCount + 1);
    EXPECT_EQ(Count(m_pool), poolCount + 1);
    EXPECT_EQ(effect->AddRef(), 2u);
    ID3DXBaseEffect* base = nullptr;
    // QueryInterface adds a reference, so releasing base returns the count to 2.
    ASSERT_EQ(effect->QueryInterface(IID_ID3DXBaseEffect, reinterpret_cast<void**>(&base)), S_OK);
    EXPECT_EQ(base->Release(), 2u);
    EXPECT_EQ(effect->Release(), 1u);
    EXPECT_EQ(effect->Release(), 0u);
    EXPECT_EQ(Count(m_device), deviceCount);
    EXPECT_EQ(Count(m_pool), poolCount);
}

TEST_F(EffectApi, FilesAreFoundByWindowsPathsInAnyLetterCaseAndAMissingFileFails)
{
    TempDir folder;
    // Written as "Shader/Lightmap.fxo" and opened below as "\shader\LIGHTMAP.fxo" through a
    // Windows path, so the lookup must ignore letter case.
    ASSERT_TRUE(WriteFile(folder.file("Shader/Lightmap.fxo"), "float shiftY = 2;"));
    const std::string windowsPath = platform::WindowsPath(folder.path()) + "\\shader\\LIGHTMAP.fxo";
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffectFromFileA(
                  m_device, windowsPath.c_str(), nullptr, nullptr, 0, m_pool, &effect, nullptr),
        D3D_OK);
    EXPECT_EQ(Float(effect, "shiftY"), 2.0f);
    effect->Release();

    ID3DXBuffer* errors = nullptr;
    ::testing::internal::CaptureStderr();
    // Appending "x" names a file that does not exist.
    EXPECT_TRUE(FAILED(D3DXCreateEffectFromFileA(
        m_device, (windowsPath + "x").c_str(), nullptr, nullptr, 0, m_pool, &effect, &errors)));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_NE(
        std::string(static_cast<const char*>(errors->GetBufferPointer())).find("cannot open the effect file"),
        std::string::npos);
    errors->Release();
}

// One row: the value for TM_SHADER_PROFILE and the profiles expected back, where nullptr means the
// function returns null.
struct ProfileCase {
    const char* variable; // nullptr: unset
    const char* pixel;
    const char* vertex;
};
// The case as its test's name shows it.
void PrintTo(const ProfileCase& c, std::ostream* os)
{
    *os << (c.variable ? c.variable : "no profile set");
}

class EffectProfiles : public NullDeviceTest, public ::testing::WithParamInterface<ProfileCase> {
protected:
    // Unsetting the variable keeps each case from leaking into later tests.
    void TearDown() override
    {
        unsetenv("TM_SHADER_PROFILE");
        NullDeviceTest::TearDown();
    }
};

TEST_P(EffectProfiles, AnswerFromTheCapsAndTheTestSwitchOnlyLowersThem)
{
    const ProfileCase& c = GetParam();
    if (c.variable)
        setenv("TM_SHADER_PROFILE", c.variable, 1);
    else
        unsetenv("TM_SHADER_PROFILE");
    LPCSTR pixel = D3DXGetPixelShaderProfile(m_device);
    LPCSTR vertex = D3DXGetVertexShaderProfile(m_device);
    // EXPECT_STREQ treats two null pointers as equal, which the "none" rows rely on.
    EXPECT_STREQ(pixel, c.pixel);
    EXPECT_STREQ(vertex, c.vertex);
}

// Unset gives the caps' ps_3_0 and vs_3_0. "ps_1_4" lowers only the pixel profile, and a comma
// list sets both. "none" gives null for both, "vs_none" null for the vertex profile alone, and
// "ps_9_9", above the caps, is ignored.
INSTANTIATE_TEST_SUITE_P(Table, EffectProfiles,
    ::testing::Values(ProfileCase {nullptr, "ps_3_0", "vs_3_0"}, ProfileCase {"ps_1_4", "ps_1_4", "vs_3_0"},
        ProfileCase {"ps_1_1, vs_2_0", "ps_1_1", "vs_2_0"}, ProfileCase {"none", nullptr, nullptr},
        ProfileCase {"vs_none", "ps_3_0", nullptr}, ProfileCase {"ps_9_9", "ps_3_0", "vs_3_0"}));

} // namespace
} // namespace tmtest
