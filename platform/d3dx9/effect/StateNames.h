#pragma once
// The render and sampler states an effect pass or sampler may set, by the names effect files use,
// and the names of their values. Names compare without regard to case.

#include <d3d9.h>

#include <string_view>

namespace platform::d3dx9 {

// What the values of a state are.
enum class StateValueKind {
    Bool, // true/false, or a number
    ZBuffer, // true/false/UseW
    Number, // integers only (decimal or 0x hex)
    Float, // a number, stored as its float bits
    Blend,
    BlendOp,
    Compare,
    Cull,
    Fill,
    StencilOp,
    Filter,
    Address,
};

struct StateName {
    const char* name;
    DWORD state; // D3DRENDERSTATETYPE or D3DSAMPLERSTATETYPE
    StateValueKind kind;
};

// nullptr when the name is none of the supported states.
const StateName* FindRenderState(std::string_view name);
const StateName* FindSamplerState(std::string_view name);

// The value of a named constant for a state of this kind (Cull "None", Blend "SrcAlpha" ...);
// false when the kind has no such name.
bool NamedStateValue(StateValueKind kind, std::string_view name, DWORD* value);

// The supported names, for messages ("ZEnable, ZWriteEnable, ...").
std::string_view RenderStateList();
std::string_view SamplerStateList();

} // namespace platform::d3dx9
