#pragma once
// An effect file as parsed: parameters, samplers, techniques with their passes, and the GLSL
// blocks. The format is described in EffectFormat.md beside this file.

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3dx9 {

enum class BaseType { Bool, Int, Float, String, Texture, Sampler };

// The type of a parameter or annotation. Numeric values are 4-byte words (float bits, or int32
// for bool and int), rows x columns per element, elements packed without gaps.
struct ValueType {
    BaseType base = BaseType::Float;
    UINT rows = 1;
    UINT columns = 1;
    UINT elements = 0; // 0: not an array

    bool IsNumeric() const
    {
        return base == BaseType::Bool || base == BaseType::Int || base == BaseType::Float;
    }
    bool IsMatrix() const { return rows > 1; }
    UINT Components() const { return rows * columns; }
    UINT Count() const { return elements ? elements : 1; }
    UINT Words() const { return IsNumeric() ? Components() * Count() : 0; }
    bool operator==(const ValueType& other) const
    {
        return base == other.base && rows == other.rows && columns == other.columns
            && elements == other.elements;
    }
    bool operator!=(const ValueType& other) const { return !(*this == other); }
};

// The name of a type as the format spells it ("float4", "float4x4[20]", "texture" ...).
std::string TypeName(const ValueType& type);

struct Annotation {
    std::string name;
    ValueType type;
    std::vector<uint32_t> words; // numeric annotations
    std::string text; // string annotations
};

struct SamplerStateValue {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
};

struct ParameterSource {
    std::string name;
    std::string semantic;
    ValueType type;
    bool shared = false;
    std::vector<uint32_t> defaults; // Words() words (zeros when the file gives none)
    std::vector<Annotation> annotations;
    // Samplers: the texture parameter they read and their states.
    std::string texture;
    std::vector<SamplerStateValue> samplerStates;
    int line = 0;
};

struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct PassSource {
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<RenderStateValue> states;
    // GLSL functions of the pass; both empty for a fixed-function pass.
    std::string vertexFunction;
    std::string pixelFunction;
    int line = 0;
};

struct TechniqueSource {
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<PassSource> passes;
    int line = 0;
};

enum class GlslStage { Common, Vertex, Fragment };

struct GlslBlock {
    GlslStage stage;
    std::string text;
    int line = 0; // of the first character after the opening brace
};

struct EffectSource {
    std::vector<ParameterSource> parameters; // in file order, samplers included
    std::vector<TechniqueSource> techniques;
    std::vector<GlslBlock> blocks;
};

// Parses effect text. On failure returns false with one message "<sourceName>(<line>): <what>".
bool ParseEffect(
    const char* text, size_t length, const std::string& sourceName, EffectSource* effect, std::string* error);

} // namespace platform::d3dx9
