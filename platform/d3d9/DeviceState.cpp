/*
 * Keeps the Direct3D 9 drawing state in one value and copies the parts a state block selects.
 * SetDefaults fills the state with the API's starting values and bumps the version counters so
 * backends re-derive transforms, lights and material. ReleaseObjects drops every bound object
 * before a state is thrown away or reset. StateMask::SelectAll marks what a full block records,
 * and CopySelected moves only the marked entries from one state to another, rebinding objects so
 * each state holds its own binds, and bumps a group's version only when something in it was
 * copied.
 */
#include "platform/d3d9/DeviceState.h"

#include "platform/d3d9/IndexBuffer9.h"
#include "platform/d3d9/Surface9.h"
#include "platform/d3d9/Texture9.h"
#include "platform/d3d9/VertexBuffer9.h"
#include "platform/d3d9/VertexDeclaration9.h"

#include <cstring>

namespace platform::d3d9 {

namespace {

// Float render states such as fog start are kept as the float's bit pattern in a DWORD, so 1.0f is
// stored as its IEEE-754 bits, not as 1. The memcpy copies those bits without breaking aliasing
// rules.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

} // namespace

// Maps the sparse transform-state values onto dense slots. World matrix n arrives as 256 + n (the
// D3DTS_WORLDMATRIX encoding), so 257 gives slot 10 + 1 = 11, and D3DTS_TEXTURE3 gives 2 + 3 = 5.
// A value in none of the ranges, including world indices of 256 or more, returns -1 for the caller
// to reject.
int TransformSlot(D3DTRANSFORMSTATETYPE state)
{
    const DWORD value = state;
    if (value == D3DTS_VIEW)
        return kTransformView;
    if (value == D3DTS_PROJECTION)
        return kTransformProjection;
    if (value >= D3DTS_TEXTURE0 && value <= D3DTS_TEXTURE7)
        return static_cast<int>(kTransformTexture0 + (value - D3DTS_TEXTURE0));
    if (value >= 256 && value < 256 + kWorldMatrices)
        return static_cast<int>(kTransformWorld0 + (value - 256));
    return -1;
}

void DeviceState::SetDefaults(bool depthEnabled)
{
    // Zeroing first leaves every render state not set below at 0, so alpha blending and fog, for
    // instance, start off.
    std::memset(renderStates, 0, sizeof renderStates);
    DWORD* rs = renderStates;
    // Only this starting value depends on the caller; every other default here is fixed.
    rs[D3DRS_ZENABLE] = depthEnabled ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_COLORWRITEENABLE4] = 0xF;
    rs[D3DRS_COLORWRITEENABLE5] = 0xF;
    rs[D3DRS_COLORWRITEENABLE6] = 0xF;
    rs[D3DRS_COLORWRITEENABLE7] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    std::memset(stageStates, 0, sizeof stageStates);
    // Stage 0 modulates texture colour with the current colour and passes the texture's alpha,
    // while stages 1-7 start disabled. Each stage reads the texture coordinate set of its own
    // index, so stage 3 uses set 3.
    for (unsigned stage = 0; stage < kTextureStages; ++stage) {
        DWORD* ss = stageStates[stage];
        ss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ss[D3DTSS_TEXCOORDINDEX] = stage;
        ss[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ss[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ss[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }

    std::memset(samplerStates, 0, sizeof samplerStates);
    // Every sampler starts wrapping in all three directions, with point filtering and no mipmap
    // filtering.
    for (unsigned sampler = 0; sampler < kSamplers; ++sampler) {
        DWORD* s = samplerStates[sampler];
        s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }

    // Transforms start as identity, the material starts all zero and no light is defined.
    for (D3DMATRIX& m : transforms)
        m = kIdentity;
    std::memset(&material, 0, sizeof material);
    lights.clear();
    // The counters are bumped, never reset, so a backend that cached an earlier version sees a
    // change even when the new values equal the old ones.
    ++transformsVersion;
    ++lightsVersion;
    ++materialVersion;
}

void DeviceState::ReleaseObjects()
{
    // Rebinding each slot to nullptr drops the bind this state held. That can be what deletes a
    // standalone object whose caller references are already gone.
    for (Texture9*& texture : textures)
        Rebind<Texture9>(texture, nullptr);
    for (StreamSource& stream : streams) {
        Rebind<VertexBuffer9>(stream.buffer, nullptr);
        stream.offset = stream.stride = 0;
    }
    Rebind<IndexBuffer9>(indices, nullptr);
    Rebind<VertexDeclaration9>(declaration, nullptr);
    // The FVF only has meaning with its declaration, so it is cleared along with it.
    fvf = 0;
    for (Surface9*& target : renderTargets)
        Rebind<Surface9>(target, nullptr);
    Rebind<Surface9>(depthStencil, nullptr);
}

// Lights are selected by the indices defined in state at this moment, so a light first defined
// later is not part of the block. Render targets and the depth stencil are never marked.
void StateMask::SelectAll(const DeviceState& state)
{
    renderStates.set();
    for (auto& stage : stageStates)
        stage.set();
    for (auto& sampler : samplerStates)
        sampler.set();
    textures.set();
    transforms.set();
    material = true;
    lights.clear();
    for (const auto& entry : state.lights)
        lights.insert(entry.first);
    viewport = true;
    declaration = true;
    streams.set();
    indices = true;
}

// Only marked entries are written; unmarked entries in to keep their current values.
void CopySelected(const StateMask& mask, const DeviceState& from, DeviceState& to)
{
    for (unsigned i = 0; i < kRenderStateCount; ++i) {
        if (mask.renderStates[i])
            to.renderStates[i] = from.renderStates[i];
    }
    for (unsigned stage = 0; stage < kTextureStages; ++stage) {
        for (unsigned i = 0; i < kStageStateCount; ++i) {
            if (mask.stageStates[stage][i])
                to.stageStates[stage][i] = from.stageStates[stage][i];
        }
    }
    for (unsigned sampler = 0; sampler < kSamplers; ++sampler) {
        for (unsigned i = 0; i < kSamplerStateCount; ++i) {
            if (mask.samplerStates[sampler][i])
                to.samplerStates[sampler][i] = from.samplerStates[sampler][i];
        }
        // Textures are per sampler, so they are copied inside the sampler loop. Rebind moves the
        // bind from the old texture to the new one.
        if (mask.textures[sampler])
            Rebind(to.textures[sampler], from.textures[sampler]);
    }
    // Tracked so that the transforms version goes up once per copy, and not at all when no
    // transform was selected.
    bool transforms = false;
    for (unsigned i = 0; i < kTransformSlots; ++i) {
        if (mask.transforms[i]) {
            to.transforms[i] = from.transforms[i];
            transforms = true;
        }
    }
    if (transforms)
        ++to.transformsVersion;
    if (mask.material) {
        to.material = from.material;
        ++to.materialVersion;
    }
    // A selected index with no light in from is skipped, and to keeps its entry. The version still
    // goes up once for the whole group.
    if (!mask.lights.empty()) {
        for (DWORD index : mask.lights) {
            auto found = from.lights.find(index);
            if (found != from.lights.end())
                to.lights[index] = found->second;
        }
        ++to.lightsVersion;
    }
    if (mask.viewport)
        to.viewport = from.viewport;
    // The declaration and the FVF are copied together so that fvf stays 0 unless the declaration
    // came from SetFVF.
    if (mask.declaration) {
        Rebind(to.declaration, from.declaration);
        to.fvf = from.fvf;
    }
    for (unsigned stream = 0; stream < kStreams; ++stream) {
        if (mask.streams[stream]) {
            Rebind(to.streams[stream].buffer, from.streams[stream].buffer);
            to.streams[stream].offset = from.streams[stream].offset;
            to.streams[stream].stride = from.streams[stream].stride;
        }
    }
    if (mask.indices)
        Rebind(to.indices, from.indices);
}

} // namespace platform::d3d9
