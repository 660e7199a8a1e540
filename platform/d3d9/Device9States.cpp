// Device9: render, stage and sampler states, transforms, lights, material, viewport, state blocks.

#include "platform/d3d9/Device9.h"

#include "platform/d3d9/IndexBuffer9.h"
#include "platform/d3d9/StateBlock9.h"
#include "platform/d3d9/Surface9.h"
#include "platform/d3d9/Texture9.h"
#include "platform/d3d9/VertexBuffer9.h"
#include "platform/d3d9/VertexDeclaration9.h"

#include <cmath>

namespace platform::d3d9 {

namespace {

// The largest range a light may have: the square root of the largest float.
constexpr float kLightRangeMax = 1.8446743e19f;

bool ValidLight(const D3DLIGHT9& light)
{
    // Each check is written as !(x > y) or as a chain of >= and <=, so NaN fields fail too.
    switch (light.Type) {
    case D3DLIGHT_DIRECTIONAL: {
        const D3DVECTOR& d = light.Direction;
        // A directional light needs a nonzero direction vector.
        return d.x * d.x + d.y * d.y + d.z * d.z > 0.0f;
    }
    case D3DLIGHT_SPOT: {
        const D3DVECTOR& d = light.Direction;
        if (!(d.x * d.x + d.y * d.y + d.z * d.z > 0.0f))
            return false;
        // The cone needs 0 <= Theta <= Phi <= pi. Theta 0.5 with Phi 0.4 is rejected. A spot light
        // that passes also gets the point-light checks below.
        if (!(light.Theta >= 0.0f && light.Phi >= light.Theta && light.Phi <= 3.1415927f))
            return false;
        [[fallthrough]];
    }
    case D3DLIGHT_POINT:
        // Range must lie in [0, kLightRangeMax], and all three attenuation factors must be
        // non-negative.
        return light.Range >= 0.0f && light.Range <= kLightRangeMax && light.Attenuation0 >= 0.0f
            && light.Attenuation1 >= 0.0f && light.Attenuation2 >= 0.0f;
    default:
        // Any type other than directional, point or spot is invalid.
        return false;
    }
}

D3DLIGHT9 DefaultLight()
{
    // Every field left unset is zero. LightEnable uses this white directional light along +z when
    // it enables an index that has no light yet.
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    return light;
}

} // namespace

DeviceState& Device9::Target()
{
    // While a block is recording, setters write into the block's state and not the device's. The
    // getters always read m_state, so recorded values stay invisible until the block is applied.
    return m_recording ? m_recording->state : m_state;
}

StateMask* Device9::RecordMask()
{
    // Null when nothing is recording, which makes every setter skip its mask update.
    return m_recording ? &m_recording->mask : nullptr;
}

// ----- render states

HRESULT Device9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The state number is bounds-checked, but the value is stored as given.
    if (state >= kRenderStateCount)
        return D3DERR_INVALIDCALL;
    Target().renderStates[state] = value;
    // Marks the entry so the block knows this state was recorded.
    if (StateMask* mask = RecordMask())
        mask->renderStates.set(state);
    return D3D_OK;
}

HRESULT Device9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= kRenderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return D3D_OK;
}

HRESULT Device9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Stage and type are both bounds-checked before indexing the two-dimensional table.
    if (stage >= kTextureStages || type >= kStageStateCount)
        return D3DERR_INVALIDCALL;
    Target().stageStates[stage][type] = value;
    if (StateMask* mask = RecordMask())
        mask->stageStates[stage].set(type);
    return D3D_OK;
}

HRESULT Device9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kTextureStages || type >= kStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    // Bounds-checks the sampler and the type, as the stage states do.
    if (sampler >= kSamplers || type >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    Target().samplerStates[sampler][type] = value;
    if (StateMask* mask = RecordMask())
        mask->samplerStates[sampler].set(type);
    return D3D_OK;
}

HRESULT Device9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= kSamplers || type >= kSamplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state.samplerStates[sampler][type];
    return D3D_OK;
}

// ----- textures

HRESULT Device9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    // Texture slots are counted by sampler, not by texture stage.
    if (stage >= kSamplers)
        return D3DERR_INVALIDCALL;
    auto* ours = static_cast<Texture9*>(texture);
    // Scratch-pool textures and textures from another device cannot be bound.
    if (ours && (ours->OwnerDevice() != this || ours->Pool() == D3DPOOL_SCRATCH))
        return D3DERR_INVALIDCALL;
    Rebind(Target().textures[stage], ours);
    if (StateMask* mask = RecordMask())
        mask->textures.set(stage);
    return D3D_OK;
}

HRESULT Device9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= kSamplers || !texture)
        return D3DERR_INVALIDCALL;
    // An empty slot returns D3D_OK with null, unlike GetRenderTarget, which returns
    // D3DERR_NOTFOUND. A bound texture is handed back with an added reference.
    Texture9* bound = m_state.textures[stage];
    if (bound)
        bound->AddRef();
    *texture = bound;
    return D3D_OK;
}

// ----- transforms, material, lights, viewport

HRESULT Device9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    // TransformSlot gives a negative slot for transform types it does not map, and those are
    // rejected.
    const int slot = TransformSlot(state);
    if (slot < 0 || !matrix)
        return D3DERR_INVALIDCALL;
    DeviceState& target = Target();
    target.transforms[slot] = *matrix;
    // The version rises on every set, even when the matrix is unchanged.
    ++target.transformsVersion;
    if (StateMask* mask = RecordMask())
        mask->transforms.set(static_cast<size_t>(slot));
    return D3D_OK;
}

HRESULT Device9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    const int slot = TransformSlot(state);
    if (slot < 0 || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = m_state.transforms[slot];
    return D3D_OK;
}

HRESULT Device9::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    DeviceState& target = Target();
    target.material = *material;
    // The material version likewise rises on every set.
    ++target.materialVersion;
    if (StateMask* mask = RecordMask())
        mask->material = true;
    return D3D_OK;
}

HRESULT Device9::GetMaterial(D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return D3D_OK;
}

HRESULT Device9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    // The light is fully validated before any slot is created, so an invalid light changes
    // nothing.
    if (!light || !ValidLight(*light))
        return D3DERR_INVALIDCALL;
    DeviceState& target = Target();
    // A light recorded into a block takes the device's enable flag along.
    auto found = target.lights.find(index);
    if (found == target.lights.end()) {
        LightSlot slot;
        auto current = m_state.lights.find(index);
        // A new slot copies the device's current enable flag. Recording light 3 while it is
        // enabled on the device therefore keeps it enabled when the block is applied. When nothing
        // is recording, target is m_state, so a missing slot starts disabled.
        slot.enabled = current != m_state.lights.end() && current->second.enabled;
        found = target.lights.emplace(index, slot).first;
    }
    found->second.light = *light;
    ++target.lightsVersion;
    if (StateMask* mask = RecordMask())
        mask->lights.insert(index);
    return D3D_OK;
}

HRESULT Device9::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (!light)
        return D3DERR_INVALIDCALL;
    auto found = m_state.lights.find(index);
    // Asking for an index that was never set or enabled fails.
    if (found == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

HRESULT Device9::LightEnable(DWORD index, BOOL enable)
{
    DeviceState& target = Target();
    auto found = target.lights.find(index);
    if (found == target.lights.end()) {
        LightSlot slot;
        auto current = m_state.lights.find(index);
        // Enabling an index that has no slot creates one. The light comes from the device if it
        // has one, else from DefaultLight. LightEnable(2, TRUE) on a fresh device gives a white
        // directional light at index 2.
        slot.light = current != m_state.lights.end() ? current->second.light : DefaultLight();
        found = target.lights.emplace(index, slot).first;
    }
    // Any nonzero BOOL counts as enabled.
    found->second.enabled = enable != FALSE;
    ++target.lightsVersion;
    if (StateMask* mask = RecordMask())
        mask->lights.insert(index);
    return D3D_OK;
}

HRESULT Device9::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable)
        return D3DERR_INVALIDCALL;
    auto found = m_state.lights.find(index);
    if (found == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device9::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    // The bounds always come from the device's render target 0, even while a block is recording.
    const Surface9* target = m_state.renderTargets[0];
    // Widened to 64 bits so that X + Width cannot wrap. On an 800x600 target, X 700 with Width 200
    // gives 900 and is rejected.
    const unsigned long long right = static_cast<unsigned long long>(viewport->X) + viewport->Width;
    const unsigned long long bottom = static_cast<unsigned long long>(viewport->Y) + viewport->Height;
    // MinZ and MaxZ must each lie in [0, 1], and NaN fails both tests.
    if (viewport->Width == 0 || viewport->Height == 0
        || (target && (right > target->Width() || bottom > target->Height()))
        || !(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f && viewport->MaxZ >= 0.0f
            && viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    Target().viewport = *viewport;
    if (StateMask* mask = RecordMask())
        mask->viewport = true;
    return D3D_OK;
}

HRESULT Device9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

// ----- vertex input

HRESULT Device9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    auto* ours = static_cast<VertexBuffer9*>(buffer);
    // Null unbinds the stream. The stride is capped by the caps, and the offset is not checked
    // here; StreamsHold tests it at draw time.
    if (stream >= kStreams || (ours && ours->OwnerDevice() != this) || stride > m_caps.MaxStreamStride)
        return D3DERR_INVALIDCALL;
    StreamSource& source = Target().streams[stream];
    Rebind(source.buffer, ours);
    source.offset = offset;
    source.stride = stride;
    if (StateMask* mask = RecordMask())
        mask->streams.set(stream);
    return D3D_OK;
}

HRESULT Device9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    // All three outputs are required. A bound buffer is returned with an added reference.
    if (stream >= kStreams || !buffer || !offset || !stride)
        return D3DERR_INVALIDCALL;
    const StreamSource& source = m_state.streams[stream];
    if (source.buffer)
        source.buffer->AddRef();
    *buffer = source.buffer;
    *offset = source.offset;
    *stride = source.stride;
    return D3D_OK;
}

HRESULT Device9::SetIndices(IDirect3DIndexBuffer9* indices)
{
    auto* ours = static_cast<IndexBuffer9*>(indices);
    // Null unbinds the indices; a buffer from another device is refused.
    if (ours && ours->OwnerDevice() != this)
        return D3DERR_INVALIDCALL;
    Rebind(Target().indices, ours);
    if (StateMask* mask = RecordMask())
        mask->indices = true;
    return D3D_OK;
}

HRESULT Device9::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (!indices)
        return D3DERR_INVALIDCALL;
    if (m_state.indices)
        m_state.indices->AddRef();
    *indices = m_state.indices;
    return D3D_OK;
}

HRESULT Device9::CreateVertexDeclaration(
    const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    VertexLayout layout;
    // The element array is converted into a layout, and anything LayoutFromDeclaration rejects
    // makes the call invalid.
    if (!LayoutFromDeclaration(elements, &layout))
        return D3DERR_INVALIDCALL;
    *declaration = new VertexDeclaration9(this, DeviceChild::Kind::Standalone, std::move(layout), 0);
    return D3D_OK;
}

VertexDeclaration9* Device9::DeclarationForFvf(DWORD fvf)
{
    // Each FVF has at most one declaration, cached in m_fvfDeclarations, so repeated SetFVF calls
    // with the same code bind the same object.
    auto found = m_fvfDeclarations.find(fvf);
    if (found != m_fvfDeclarations.end())
        return found->second;
    VertexLayout layout;
    // An FVF that does not convert returns null and leaves the cache untouched.
    if (!LayoutFromFvf(fvf, &layout))
        return nullptr;
    auto* declaration = new VertexDeclaration9(this, DeviceChild::Kind::Contained, std::move(layout), fvf);
    m_fvfDeclarations[fvf] = declaration;
    return declaration;
}

HRESULT Device9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    auto* ours = static_cast<VertexDeclaration9*>(declaration);
    if (ours && ours->OwnerDevice() != this)
        return D3DERR_INVALIDCALL;
    DeviceState& target = Target();
    Rebind(target.declaration, ours);
    // An explicit declaration reports FVF 0, so GetFVF returns 0 after SetVertexDeclaration.
    target.fvf = ours ? ours->Fvf() : 0;
    if (StateMask* mask = RecordMask())
        mask->declaration = true;
    return D3D_OK;
}

HRESULT Device9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    if (m_state.declaration)
        m_state.declaration->AddRef();
    *declaration = m_state.declaration;
    return D3D_OK;
}

HRESULT Device9::SetFVF(DWORD fvf)
{
    VertexDeclaration9* declaration = nullptr;
    // SetFVF(0) unbinds the declaration, after which every draw fails DrawChecks until a format is
    // set again.
    if (fvf != 0) {
        declaration = DeclarationForFvf(fvf);
        if (!declaration)
            return D3DERR_INVALIDCALL;
    }
    DeviceState& target = Target();
    Rebind(target.declaration, declaration);
    target.fvf = fvf;
    if (StateMask* mask = RecordMask())
        mask->declaration = true;
    return D3D_OK;
}

HRESULT Device9::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_state.fvf;
    return D3D_OK;
}

HRESULT Device9::SetVertexShader(IDirect3DVertexShader9* shader)
{
    // No shader objects exist here: NULL (the fixed-function pipeline) is the only value.
    if (shader)
        return D3DERR_INVALIDCALL;
    // SubmitDraw hands m_program to the backend, so a successful null set clears it.
    m_program = nullptr;
    return D3D_OK;
}

HRESULT Device9::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device9::SetPixelShader(IDirect3DPixelShader9* shader)
{
    // As with vertex shaders, only null is accepted.
    if (shader)
        return D3DERR_INVALIDCALL;
    m_program = nullptr;
    return D3D_OK;
}

HRESULT Device9::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

// ----- state blocks

HRESULT Device9::BeginStateBlock()
{
    // Recordings do not nest.
    if (m_recording)
        return D3DERR_INVALIDCALL;
    // From here on, Target() and RecordMask() point into this block until EndStateBlock.
    m_recording = new StateBlock9(this);
    return D3D_OK;
}

HRESULT Device9::EndStateBlock(IDirect3DStateBlock9** block)
{
    if (!block || !m_recording)
        return D3DERR_INVALIDCALL;
    *block = m_recording;
    m_recording = nullptr;
    return D3D_OK;
}

HRESULT Device9::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block)
{
    if (!block)
        return D3DERR_INVALIDCALL;
    *block = nullptr;
    // Only D3DSBT_ALL is supported, and not while a recording is open.
    if (type != D3DSBT_ALL || m_recording)
        return D3DERR_INVALIDCALL;
    auto* created = new StateBlock9(this);
    // Every state is selected first, so the capture copies the device's entire state.
    created->mask.SelectAll(m_state);
    CaptureInto(created);
    *block = created;
    return D3D_OK;
}

void Device9::CaptureInto(StateBlock9* block)
{
    // CaptureInto copies the masked entries from the device into the block, and ApplyFrom copies
    // them the other way. Only the argument order differs between the two.
    CopySelected(block->mask, m_state, block->state);
}

void Device9::ApplyFrom(StateBlock9* block)
{
    CopySelected(block->mask, block->state, m_state);
}

} // namespace platform::d3d9
