#pragma once
// The state a device draws with, as Direct3D 9 defines it, and the selection of it that a state
// block records. Objects referenced from a state are bound (RefCounted::AddBind) while stored.

#include <d3d9.h>

#include <bitset>
#include <map>
#include <set>

namespace platform::d3d9 {

class Texture9;
class VertexBuffer9;
class IndexBuffer9;
class VertexDeclaration9;
class Surface9;

constexpr unsigned kRenderStateCount = 256;
constexpr unsigned kTextureStages = 8;
constexpr unsigned kStageStateCount = 33;
constexpr unsigned kSamplers = 16;
constexpr unsigned kSamplerStateCount = 14;
constexpr unsigned kStreams = 16;
constexpr unsigned kRenderTargets = 8;
constexpr unsigned kWorldMatrices = 256;
constexpr unsigned kMaxActiveLights = 8;

// Transform slots: view, projection, texture 0-7, world matrices 0-255.
constexpr unsigned kTransformView = 0;
constexpr unsigned kTransformProjection = 1;
constexpr unsigned kTransformTexture0 = 2;
constexpr unsigned kTransformWorld0 = 10;
constexpr unsigned kTransformSlots = kTransformWorld0 + kWorldMatrices;
// The slot of a transform state, or -1 when the value names none.
int TransformSlot(D3DTRANSFORMSTATETYPE state);

struct StreamSource {
    VertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
};

struct LightSlot {
    D3DLIGHT9 light;
    bool enabled = false;
};

struct DeviceState {
    DeviceState() = default;
    DeviceState(const DeviceState&) = delete;
    DeviceState& operator=(const DeviceState&) = delete;

    DWORD renderStates[kRenderStateCount];
    DWORD stageStates[kTextureStages][kStageStateCount];
    DWORD samplerStates[kSamplers][kSamplerStateCount];
    Texture9* textures[kSamplers] = {};
    D3DMATRIX transforms[kTransformSlots];
    D3DMATERIAL9 material;
    std::map<DWORD, LightSlot> lights;
    D3DVIEWPORT9 viewport;
    VertexDeclaration9* declaration = nullptr; // the FVF's own declaration after SetFVF
    DWORD fvf = 0; // 0 unless the declaration came from SetFVF
    StreamSource streams[kStreams];
    IndexBuffer9* indices = nullptr;

    // Outside state blocks.
    Surface9* renderTargets[kRenderTargets] = {};
    Surface9* depthStencil = nullptr;

    // Bumped on every change of the group, so that backends re-derive only what changed.
    unsigned long long transformsVersion = 1;
    unsigned long long lightsVersion = 1;
    unsigned long long materialVersion = 1;

    // Direct3D 9's defaults (render states, stages, samplers, identity transforms, no lights);
    // objects and the viewport are left to the caller.
    void SetDefaults(bool depthEnabled);
    // Unbinds every object held (textures, streams, indices, declaration, targets).
    void ReleaseObjects();
};

// Which parts of a DeviceState a state block holds.
struct StateMask {
    std::bitset<kRenderStateCount> renderStates;
    std::bitset<kStageStateCount> stageStates[kTextureStages];
    std::bitset<kSamplerStateCount> samplerStates[kSamplers];
    std::bitset<kSamplers> textures;
    std::bitset<kTransformSlots> transforms;
    bool material = false;
    std::set<DWORD> lights; // light definition and enable flag, per index
    bool viewport = false;
    bool declaration = false;
    std::bitset<kStreams> streams;
    bool indices = false;

    // Everything a block of type D3DSBT_ALL holds (the lights defined in state).
    void SelectAll(const DeviceState& state);
};

// Copies the selected parts from one state to another, moving binds along.
void CopySelected(const StateMask& mask, const DeviceState& from, DeviceState& to);

} // namespace platform::d3d9
