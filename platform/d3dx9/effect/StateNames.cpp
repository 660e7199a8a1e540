/*
 * Maps the state and value names effect files use to Direct3D 9 constants through fixed tables.
 * FindRenderState and FindSamplerState scan their table for a name, NamedStateValue resolves a
 * value name within the StateValueKind a found state carries, and the List functions build
 * comma-separated name lists for messages. Every comparison ignores case, and the first matching
 * entry wins.
 */
#include "platform/d3dx9/effect/StateNames.h"

#include <strings.h>

#include <iterator>
#include <string>

namespace platform::d3dx9 {

namespace {

using K = StateValueKind;

// Each entry pairs the name an effect uses with its D3DRS_ constant and the kind that decides how
// its value is read; FindRenderState returns nullptr for any name not listed here.
const StateName kRenderStates[] = {
    {"ZEnable", D3DRS_ZENABLE, K::ZBuffer},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, K::Bool},
    {"ZFunc", D3DRS_ZFUNC, K::Compare},
    {"FillMode", D3DRS_FILLMODE, K::Fill},
    {"CullMode", D3DRS_CULLMODE, K::Cull},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, K::Bool},
    {"AlphaFunc", D3DRS_ALPHAFUNC, K::Compare},
    {"AlphaRef", D3DRS_ALPHAREF, K::Number},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, K::Bool},
    {"SrcBlend", D3DRS_SRCBLEND, K::Blend},
    {"DestBlend", D3DRS_DESTBLEND, K::Blend},
    {"BlendOp", D3DRS_BLENDOP, K::BlendOp},
    {"SeparateAlphaBlendEnable", D3DRS_SEPARATEALPHABLENDENABLE, K::Bool},
    {"SrcBlendAlpha", D3DRS_SRCBLENDALPHA, K::Blend},
    {"DestBlendAlpha", D3DRS_DESTBLENDALPHA, K::Blend},
    {"BlendOpAlpha", D3DRS_BLENDOPALPHA, K::BlendOp},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, K::Number},
    {"StencilEnable", D3DRS_STENCILENABLE, K::Bool},
    {"StencilFunc", D3DRS_STENCILFUNC, K::Compare},
    {"StencilRef", D3DRS_STENCILREF, K::Number},
    {"StencilMask", D3DRS_STENCILMASK, K::Number},
    {"StencilWriteMask", D3DRS_STENCILWRITEMASK, K::Number},
    {"StencilFail", D3DRS_STENCILFAIL, K::StencilOp},
    {"StencilZFail", D3DRS_STENCILZFAIL, K::StencilOp},
    {"StencilPass", D3DRS_STENCILPASS, K::StencilOp},
    {"FogEnable", D3DRS_FOGENABLE, K::Bool},
    {"Lighting", D3DRS_LIGHTING, K::Bool},
};

// The sampler states a sampler may name, in the same shape; this order is the order
// SamplerStateList prints.
const StateName kSamplerStates[] = {
    {"AddressU", D3DSAMP_ADDRESSU, K::Address},
    {"AddressV", D3DSAMP_ADDRESSV, K::Address},
    {"AddressW", D3DSAMP_ADDRESSW, K::Address},
    {"BorderColor", D3DSAMP_BORDERCOLOR, K::Number},
    {"MagFilter", D3DSAMP_MAGFILTER, K::Filter},
    {"MinFilter", D3DSAMP_MINFILTER, K::Filter},
    {"MipFilter", D3DSAMP_MIPFILTER, K::Filter},
    {"MipMapLodBias", D3DSAMP_MIPMAPLODBIAS, K::Float},
    {"MaxMipLevel", D3DSAMP_MAXMIPLEVEL, K::Number},
    {"MaxAnisotropy", D3DSAMP_MAXANISOTROPY, K::Number},
};

// One named constant of a value kind; the kind keeps apart names that repeat across kinds.
struct ValueName {
    K kind;
    const char* name;
    DWORD value;
};

// The same word may mean different constants per kind: "None" is D3DCULL_NONE for Cull but
// D3DTEXF_NONE for Filter, and "Zero" is a blend factor or a stencil op. Kinds with no entries
// here, such as Number and Float, resolve no names.
const ValueName kValueNames[] = {
    {K::Bool, "false", FALSE},
    {K::Bool, "true", TRUE},
    {K::ZBuffer, "false", D3DZB_FALSE},
    {K::ZBuffer, "true", D3DZB_TRUE},
    {K::ZBuffer, "UseW", D3DZB_USEW},
    {K::Blend, "Zero", D3DBLEND_ZERO},
    {K::Blend, "One", D3DBLEND_ONE},
    {K::Blend, "SrcColor", D3DBLEND_SRCCOLOR},
    {K::Blend, "InvSrcColor", D3DBLEND_INVSRCCOLOR},
    {K::Blend, "SrcAlpha", D3DBLEND_SRCALPHA},
    {K::Blend, "InvSrcAlpha", D3DBLEND_INVSRCALPHA},
    {K::Blend, "DestAlpha", D3DBLEND_DESTALPHA},
    {K::Blend, "InvDestAlpha", D3DBLEND_INVDESTALPHA},
    {K::Blend, "DestColor", D3DBLEND_DESTCOLOR},
    {K::Blend, "InvDestColor", D3DBLEND_INVDESTCOLOR},
    {K::Blend, "SrcAlphaSat", D3DBLEND_SRCALPHASAT},
    {K::Blend, "BlendFactor", D3DBLEND_BLENDFACTOR},
    {K::Blend, "InvBlendFactor", D3DBLEND_INVBLENDFACTOR},
    {K::BlendOp, "Add", D3DBLENDOP_ADD},
    {K::BlendOp, "Subtract", D3DBLENDOP_SUBTRACT},
    {K::BlendOp, "RevSubtract", D3DBLENDOP_REVSUBTRACT},
    {K::BlendOp, "Min", D3DBLENDOP_MIN},
    {K::BlendOp, "Max", D3DBLENDOP_MAX},
    {K::Compare, "Never", D3DCMP_NEVER},
    {K::Compare, "Less", D3DCMP_LESS},
    {K::Compare, "Equal", D3DCMP_EQUAL},
    {K::Compare, "LessEqual", D3DCMP_LESSEQUAL},
    {K::Compare, "Greater", D3DCMP_GREATER},
    {K::Compare, "NotEqual", D3DCMP_NOTEQUAL},
    {K::Compare, "GreaterEqual", D3DCMP_GREATEREQUAL},
    {K::Compare, "Always", D3DCMP_ALWAYS},
    {K::Cull, "None", D3DCULL_NONE},
    {K::Cull, "CW", D3DCULL_CW},
    {K::Cull, "CCW", D3DCULL_CCW},
    {K::Fill, "Point", D3DFILL_POINT},
    {K::Fill, "Wireframe", D3DFILL_WIREFRAME},
    {K::Fill, "Solid", D3DFILL_SOLID},
    {K::StencilOp, "Keep", D3DSTENCILOP_KEEP},
    {K::StencilOp, "Zero", D3DSTENCILOP_ZERO},
    {K::StencilOp, "Replace", D3DSTENCILOP_REPLACE},
    {K::StencilOp, "IncrSat", D3DSTENCILOP_INCRSAT},
    {K::StencilOp, "DecrSat", D3DSTENCILOP_DECRSAT},
    {K::StencilOp, "Invert", D3DSTENCILOP_INVERT},
    {K::StencilOp, "Incr", D3DSTENCILOP_INCR},
    {K::StencilOp, "Decr", D3DSTENCILOP_DECR},
    {K::Filter, "None", D3DTEXF_NONE},
    {K::Filter, "Point", D3DTEXF_POINT},
    {K::Filter, "Linear", D3DTEXF_LINEAR},
    {K::Filter, "Anisotropic", D3DTEXF_ANISOTROPIC},
    {K::Address, "Wrap", D3DTADDRESS_WRAP},
    {K::Address, "Mirror", D3DTADDRESS_MIRROR},
    {K::Address, "Clamp", D3DTADDRESS_CLAMP},
    {K::Address, "Border", D3DTADDRESS_BORDER},
    {K::Address, "MirrorOnce", D3DTADDRESS_MIRRORONCE},
};

bool SameName(std::string_view a, const char* b)
{
    // The length check is needed because strncasecmp over a.size() bytes alone would let the
    // prefix "Z" equal "ZEnable". Case is ignored, so "zenable" finds ZEnable.
    return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Linear scan in declaration order; the first entry whose name matches is returned.
template <size_t N>
const StateName* Find(const StateName (&table)[N], std::string_view name)
{
    for (const StateName& entry : table) {
        if (SameName(name, entry.name))
            return &entry;
    }
    return nullptr;
}

// Joins the names with ", " and no trailing separator, e.g. "AddressU, AddressV, ...".
template <size_t N>
std::string List(const StateName (&table)[N])
{
    std::string list;
    for (const StateName& entry : table) {
        if (!list.empty())
            list += ", ";
        list += entry.name;
    }
    return list;
}

} // namespace

const StateName* FindRenderState(std::string_view name)
{
    return Find(kRenderStates, name);
}

const StateName* FindSamplerState(std::string_view name)
{
    return Find(kSamplerStates, name);
}

bool NamedStateValue(StateValueKind kind, std::string_view name, DWORD* value)
{
    for (const ValueName& entry : kValueNames) {
        // Only entries of the requested kind are compared, so "None" with Cull gives D3DCULL_NONE
        // and never the filter constant.
        if (entry.kind == kind && SameName(name, entry.name)) {
            *value = entry.value;
            // *value is written only on a match; on false it keeps what the caller had.
            return true;
        }
    }
    return false;
}

std::string_view RenderStateList()
{
    // Built on the first call and kept in a function-local static, so the returned view stays
    // valid for the life of the program.
    static const std::string list = List(kRenderStates);
    return list;
}

std::string_view SamplerStateList()
{
    // Same as RenderStateList, for the sampler table.
    static const std::string list = List(kSamplerStates);
    return list;
}

} // namespace platform::d3dx9
