// Techniques and passes: Begin saves what the technique changes, passes set their states,
// textures and program, End puts the saved states back.

#include "platform/d3dx9/effect/Effect.h"

#include "platform/d3d9/EffectBinding.h"

namespace platform::d3dx9 {

// Drives one technique at a time on the device in a fixed call order. SetTechnique picks a
// technique while no Begin is open. Begin records the current value of every render state the
// technique sets and, when it uses samplers, each sampler unit's texture and states. BeginPass and
// CommitChanges apply a pass's render states, textures and program. EndPass only closes the pass,
// and End puts the recorded values back and releases the texture references Begin took. m_begun,
// and m_pass being -1 when no pass is open, enforce this order and reject calls made out of turn.
HRESULT Effect::SetTechnique(D3DXHANDLE handle)
{
    const int technique = FindTechnique(handle);
    if (technique < 0 || m_begun)
        return D3DERR_INVALIDCALL;
    m_technique = technique;
    return D3D_OK;
}

HRESULT Effect::ValidateTechnique(D3DXHANDLE handle)
{
    // Works at any time, even between Begin and End, and does not change the selected technique;
    // E_FAIL means the technique's stored valid flag is false.
    const int technique = FindTechnique(handle);
    if (technique < 0)
        return D3DERR_INVALIDCALL;
    return m_techniques[static_cast<size_t>(technique)].valid ? D3D_OK : E_FAIL;
}

HRESULT Effect::Begin(UINT* passes, DWORD flags)
{
    if (m_technique < 0 || m_begun)
        return D3DERR_INVALIDCALL;
    const Technique& technique = m_techniques[static_cast<size_t>(m_technique)];
    for (D3DRENDERSTATETYPE state : technique.renderStates) {
        DWORD value = 0;
        m_device->GetRenderState(state, &value);
        m_savedRenderStates.emplace_back(state, value);
    }
    if (technique.usesSamplers) {
        for (const Parameter& parameter : m_parameters) {
            // Parameters with a negative unit own no sampler unit. Every parameter with a unit is
            // saved, whether or not a pass of this technique reads it.
            if (parameter.unit < 0)
                continue;
            const DWORD unit = static_cast<DWORD>(parameter.unit);
            IDirect3DBaseTexture9* texture = nullptr;
            // The texture pointer returned here is kept in m_savedTextures until End restores it
            // and ReleaseSaved releases it.
            m_device->GetTexture(unit, &texture);
            m_savedTextures.emplace_back(unit, texture);
            for (const SamplerStateValue& state : parameter.source->samplerStates) {
                DWORD value = 0;
                m_device->GetSamplerState(unit, state.state, &value);
                m_savedSamplers.push_back({unit, state.state, value});
            }
        }
    }
    m_begun = true;
    // -1 means no pass is open, which BeginPass requires.
    m_pass = -1;
    if (passes)
        *passes = static_cast<UINT>(technique.source->passes.size());
    return D3D_OK;
}

void Effect::ApplyPassTextures()
{
    for (const Parameter& parameter : m_parameters) {
        if (parameter.unit < 0)
            continue;
        const DWORD unit = static_cast<DWORD>(parameter.unit);
        // parameter.texture indexes the texture parameter the sampler reads, or is negative, which
        // unbinds the unit. The texture is read at call time, so a changed texture shows at the
        // next BeginPass or CommitChanges.
        IDirect3DBaseTexture9* texture = parameter.texture >= 0
            ? m_parameters[static_cast<size_t>(parameter.texture)].value->texture
            : nullptr;
        m_device->SetTexture(unit, texture);
        for (const SamplerStateValue& state : parameter.source->samplerStates)
            m_device->SetSamplerState(unit, state.state, state.value);
    }
}

HRESULT Effect::BeginPass(UINT index)
{
    if (!m_begun || m_pass >= 0)
        return D3DERR_INVALIDCALL;
    const Technique& technique = m_techniques[static_cast<size_t>(m_technique)];
    if (index >= technique.source->passes.size() || !technique.valid)
        return D3DERR_INVALIDCALL;
    // The passes of all techniques share m_passes; a technique's passes start at firstPass, so
    // pass 1 of a technique with firstPass 3 is entry 4.
    const Pass& pass = m_passes[static_cast<size_t>(technique.firstPass) + index];
    for (const RenderStateValue& state : pass.source->states)
        m_device->SetRenderState(state.state, state.value);
    // Render states are set for every pass, but textures and program only for passes with a
    // program. Fixed-function passes bind a null program below.
    if (pass.program) {
        ApplyPassTextures();
        pass.program->Stage();
    }
    platform::d3d9::BindProgram(m_device, pass.program);
    m_pass = static_cast<int>(index);
    return D3D_OK;
}

HRESULT Effect::CommitChanges()
{
    // Without an open pass there is nothing to apply, and the call still succeeds.
    if (m_pass < 0)
        return D3D_OK;
    const Technique& technique = m_techniques[static_cast<size_t>(m_technique)];
    const Pass& pass = m_passes[static_cast<size_t>(technique.firstPass + m_pass)];
    // Re-applies textures and stages the program, but does not set the pass's render states again.
    if (pass.program) {
        ApplyPassTextures();
        pass.program->Stage();
    }
    return D3D_OK;
}

HRESULT Effect::EndPass()
{
    // Restores nothing: the pass's states stay on the device until End.
    if (m_pass < 0)
        return D3DERR_INVALIDCALL;
    m_pass = -1;
    return D3D_OK;
}

HRESULT Effect::End()
{
    if (!m_begun)
        return D3DERR_INVALIDCALL;
    // The program is unbound before the saved states are put back.
    platform::d3d9::BindProgram(m_device, nullptr);
    for (const auto& saved : m_savedRenderStates)
        m_device->SetRenderState(saved.first, saved.second);
    for (const SavedSampler& saved : m_savedSamplers)
        m_device->SetSamplerState(saved.unit, saved.state, saved.value);
    for (const auto& saved : m_savedTextures)
        m_device->SetTexture(saved.first, saved.second);
    ReleaseSaved();
    m_begun = false;
    m_pass = -1;
    return D3D_OK;
}

void Effect::ReleaseSaved()
{
    // Drops the texture references held since Begin and empties all three lists so the next Begin
    // starts fresh.
    for (const auto& saved : m_savedTextures) {
        if (saved.second)
            saved.second->Release();
    }
    m_savedTextures.clear();
    m_savedSamplers.clear();
    m_savedRenderStates.clear();
}

HRESULT Effect::OnLostDevice()
{
    // The effect owns nothing in the default pool, and its programs live in the device's GL
    // context, which outlasts a Reset: nothing to give up, and every value stays.
    return D3D_OK;
}

HRESULT Effect::OnResetDevice()
{
    return D3D_OK;
}

} // namespace platform::d3dx9
