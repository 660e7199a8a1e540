// Effect text that is wrong is refused with one clear message naming its line, and every effect
// file shipped in data/shader/ loads.

#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace tmtest {
namespace {

using EffectParser = NullDeviceTest;

// One refused effect: a label that also names the test, the effect source, the line number the
// error must carry, and a fragment that must appear somewhere in the message rather than the whole
// message.
struct Malformed {
    const char* what;
    std::string text;
    // Counted from 1, with each "\n" in text starting a new line; it is checked against the
    // "(memory)(N)" prefix.
    int line;
    const char* message;
};
// The case as its test's name shows it.
void PrintTo(const Malformed& c, std::ostream* os)
{
    *os << c.what;
}

const std::string kShaders
    = "glsl vertex { void VS() { gl_Position = vec4(0.0); } }\n"
      "glsl fragment { layout(location = 0) out vec4 c; void PS() { c = vec4(1.0); } }\n";

std::string Samplers(int count)
{
    std::string text = "texture t;\n";
    for (int i = 0; i < count; ++i)
        text += "sampler s" + std::to_string(i) + " = sampler_state { Texture = <t>; };\n";
    return text;
}

const Malformed kMalformed[] = {
    {"too few values", "float4 x = {1, 2, 3};", 1, "needs 4 values, the file gives 3"},
    {"missing semicolon", "float x\n", 2, "expected \";\" after parameter \"x\", found the end of the file"},
    {"empty array", "float4 x[0];", 1, "array size of parameter \"x\" must be a whole number from 1 to 4096"},
    {"huge array", "float4x4 m[100000000];", 1, "must be a whole number from 1 to 4096"},
    {"unknown type", "\n\nmatrix3 m;", 3, "expected a parameter type"},
    {"fraction for an int", "int i = 1.5;", 1, "the value 1.5 of parameter \"i\" is not a 32-bit integer"},
    {"string for a float", "float f = \"one\";", 1,
        "expected a value for parameter \"f\", found the string \"one\""},
    {"float out of range", "float f = 1e40;", 1, "out of the float range"},
    {"float far out of range", "float2 f = {0, -1e300};", 1, "the value -1e300 of parameter \"f\" is out of"},
    {"state value out of the float range", "sampler s = sampler_state {\n MipMapLodBias = -1e39; };", 2,
        "the value -1e39 of MipMapLodBias is out of the float range"},
    {"lists nested too deeply", "float f = {{{{{{{{{{{1}}}}}}}}}}};", 1, "nested too deeply"},
    {"exponent without digits", "float f = 1e;", 1, "exponent without digits"},
    {"comment not closed", "float f;\n/* and then", 2, "comment not closed"},
    {"string not closed", "float f < string s = \"abc >;", 1, "string not closed on its line"},
    {"binary bytes", "float f;\x01\x02", 1, "unexpected byte 0x01"},
    {"a NUL byte", std::string("float f;\n\0", 10), 2, "unexpected byte 0x00"},
    {"number for a string annotation", "float f < string Name = 3; >;", 1, "expected a string in quotes"},
    {"matrix annotation", "float f < float4x4 m = 0; >;", 1, "expected an annotation type"},
    {"declared twice", "float f;\nint f;", 2, "\"f\" is declared twice"},
    {"reserved name", "float gl_Position;", 1, "reserved"},
    {"texture default", "texture t = 1;", 1, "texture parameters take no default"},
    {"sampler of no texture", "float t;\nsampler s = sampler_state { Texture = <t>; };", 2,
        "reads \"t\", which is no texture parameter"},
    {"unknown filter", "sampler s = sampler_state { MinFilter = Bilinear; };", 1,
        "\"Bilinear\" is not a value of MinFilter"},
    {"unknown sampler state", "sampler s = sampler_state { Colour = 1; };", 1,
        "unknown sampler state \"Colour\""},
    {"shared sampler", "shared sampler s;", 1, "samplers cannot be shared"},
    {"seventeen samplers", Samplers(17), 1, "at most 16"},
    {"technique without passes", "technique T { }", 1, "technique \"T\" has no pass"},
    {"unknown pass state", "technique T {\n pass { ZEnabled = true; } }", 2,
        "unknown pass state \"ZEnabled\""},
    {"unknown state value", "technique T { pass { CullMode = Sideways; } }", 1,
        "\"Sideways\" is not a value of CullMode"},
    {"state set twice", "technique T { pass { ZEnable = true; zenable = false; } }", 1,
        "ZEnable given twice"},
    {"one shader only", "technique T { pass P { VertexShader = VS; } }", 1,
        "names only one of VertexShader and PixelShader"},
    {"undefined function", kShaders + "technique T {\n pass { VertexShader = VS; PixelShader = Missing; } }",
        4, "the fragment function \"Missing\" of technique \"T\" is not defined"},
    {"vertex function in the fragment block",
        "glsl fragment { void VS() { } void PS() { } }\n"
        "technique T { pass { VertexShader = VS; PixelShader = PS; } }",
        2, "the vertex function \"VS\""},
    {"technique twice", kShaders + "technique T { pass { } }\ntechnique T { pass { } }", 4, "declared twice"},
    {"glsl block not closed", "float f;\nglsl vertex { void VS() { }", 2, "GLSL block not closed"},
    {"unknown glsl stage", "glsl geometry { }", 1,
        "expected \"common\", \"vertex\" or \"fragment\" after \"glsl\""},
    {"stray symbol", "float f;\n}", 2, "expected a parameter, sampler, technique or glsl block, found \"}\""},
};

// Joins the null-device fixture with gtest parameters so that each row of kMalformed runs as a
// test of its own.
class EffectParserMalformed : public EffectParser, public ::testing::WithParamInterface<Malformed> { };

TEST_P(EffectParserMalformed, IsRefusedWithItsLineAndCause)
{
    const Malformed& c = GetParam();
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    ::testing::internal::CaptureStderr();
    // The exact byte count is passed, so bytes after an embedded zero, as in the NUL case, still
    // reach the parser; there are no defines, no include handler and no pool.
    const HRESULT result = D3DXCreateEffect(m_device, c.text.data(), static_cast<UINT>(c.text.size()),
        nullptr, nullptr, 0, nullptr, &effect, &errors);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, D3DXERR_INVALIDDATA);
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    // Read as a C string, so the message ends at the buffer's first zero byte.
    const std::string message(static_cast<const char*>(errors->GetBufferPointer()));
    errors->Release();
    EXPECT_EQ(message.find("(memory)(" + std::to_string(c.line) + "): error: "), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(printed.find(message), std::string::npos); // also on standard error
}

// Each label becomes a test name by dropping spaces and capitalising the letter after each one, so
// "too few values" gives "TooFewValues"; labels must therefore produce distinct names made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, EffectParserMalformed, ::testing::ValuesIn(kMalformed),
    [](const ::testing::TestParamInfo<Malformed>& info) {
        std::string name;
        bool upper = true;
        for (const char* c = info.param.what; *c; ++c) {
            if (*c == ' ') {
                upper = true;
            } else {
                // The char goes through unsigned char first, because passing a negative value to
                // toupper is undefined.
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                upper = false;
            }
        }
        return name;
    });

// Every file directly under data/shader must load into one shared effect pool; TM_SOURCE_DIR has
// to point at the source tree.
TEST_F(EffectParser, EveryShippedEffectFileLoads)
{
    const char* source = std::getenv("TM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3DXCreateEffectPool(&pool), D3D_OK);
    int files = 0;
    // The iteration is not recursive; it throws if the folder does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(source) + "/data/shader")) {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const std::string path = entry.path().string();
        EXPECT_EQ(
            D3DXCreateEffectFromFileA(m_device, path.c_str(), nullptr, nullptr, 0, pool, &effect, &errors),
            D3D_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : path.c_str());
        if (effect)
            effect->Release();
        if (errors)
            errors->Release();
        ++files;
    }
    // Stops an empty or misplaced folder from passing without testing anything.
    EXPECT_GT(files, 0);
    // Release returns the count left, so 0 shows that no loaded effect still holds the pool after
    // being released.
    EXPECT_EQ(pool->Release(), 0u);
}

} // namespace
} // namespace tmtest
