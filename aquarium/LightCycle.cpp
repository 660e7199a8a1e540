/*
 * Drives the six-phase light held in g_LightCycle. Attach reads the starting phase, time and
 * colours from the settings record. Advance moves the phase time on each frame and writes it back
 * to the record. Update blends the current and next phase colours into light 0's diffuse part and,
 * through ApplyIntensity, its ambient part. SetPhase and LockPhase move the phase from outside
 * through the same fields.
 */
#include "aquarium/LightCycle.h"

#include "aquarium/DurationScale.h"
#include "aquarium/LightRecord.h"
#include "aquarium/RuntimeOptions.h"
#include "services/CursorSurface.h"
#include "services/ProgramGlobals.h"
#include "services/UserSetRecord.h"

#include <algorithm>
#include <cmath>

LightCycle g_LightCycle;

namespace {

constexpr unsigned kPhases = 6;

unsigned Successor(unsigned phase)
{
    // Phases run from 0 to 5 and wrap, so the successor of 5 is 0.
    return phase >= kPhases - 1 ? 0 : phase + 1;
}

// A phase read from the record: one past the sixth starts at phase 0, as SetPhase has it.
unsigned UsablePhase(uint32_t phase)
{
    return phase < kPhases ? phase : 0;
}

// A phase time read from the record: never negative and always a number.
float UsableTime(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

int PhaseSliderOffset()
{
    return static_cast<int>(g_RuntimeOptions->lightPhaseMinimum);
}

// The phase duration the record's slider position selects.
uint32_t DurationOf(const LightCycleSettings& settings)
{
    const int position = static_cast<int>(std::min<uint32_t>(settings.durationSelector, 1000));
    return static_cast<uint32_t>(SliderToSeconds(position, PhaseSliderOffset()));
}

} // namespace

LightCycle::LightCycle() : m_lightDirection {0.0f, -1.0f, 0.0f} { }

uint32_t LightCycle::Attach(LightCycleSettings* settings)
{
    m_settings = settings;
    if (!settings)
        return 0;
    // Bit 0 of flags marks the phase as fixed.
    const bool fixed = (settings->flags & 1) != 0;
    m_currentPhase = UsablePhase(fixed ? settings->fixedPhase : settings->savedPhase);
    m_phaseTime = UsableTime(fixed ? settings->fixedTime : settings->savedTime);
    m_nextPhase = Successor(m_currentPhase);
    ConvertColours();
    m_phaseDuration = DurationOf(*settings);
    // A time past the phase's end lets the next phase begin at the first step.
    if (m_phaseDuration > 0)
        m_phaseTime = std::min(m_phaseTime, static_cast<float>(m_phaseDuration));
    return m_phaseDuration;
}

void LightCycle::ConvertColours()
{
    if (!m_settings)
        return;
    for (unsigned i = 0; i < kPhases; ++i) {
        const uint32_t c = m_settings->mainColours[i];
        // COLORREF bytes run red, green, blue from the low byte: 0x00FF8000 gives r 0, g ≈ 0.5 and
        // b 1, and the top byte becomes alpha.
        m_phaseColours[i][0] = static_cast<float>(c & 0xFF) / 255.0f;
        m_phaseColours[i][1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
        m_phaseColours[i][2] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
        m_phaseColours[i][3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
    }
}

HRESULT LightCycle::SetPhase(unsigned n)
{
    if (n >= kPhases)
        n = 0;
    m_currentPhase = n;
    m_phaseTime = 0.0f;
    m_nextPhase = Successor(n);
    ConvertColours();
    // The phase time is reset before Update, so the new phase shows its own colour unblended.
    return Update();
}

void LightCycle::LockPhase(bool on)
{
    if (!m_settings)
        return;
    if (on) {
        m_settings->flags |= 1;
        m_settings->fixedPhase = m_currentPhase;
        m_settings->fixedTime = m_phaseTime;
    } else {
        m_settings->flags &= ~1u;
        m_currentPhase = UsablePhase(m_settings->fixedPhase);
        m_nextPhase = Successor(m_currentPhase);
        m_phaseTime = UsableTime(m_settings->fixedTime);
        m_settings->fixedPhase = 0;
        m_settings->fixedTime = 0.0f;
    }
}

HRESULT LightCycle::Update()
{
    // Past the cross-fade the next phase's colour holds; it never overshoots it.
    const float fade = g_RuntimeOptions->lightCrossFade;
    // With a 10 s cross-fade and 4 s into the phase, t is 0.4; a fade of zero or less jumps
    // straight to the next colour.
    const float t = fade > 0.0f ? std::clamp(m_phaseTime / fade, 0.0f, 1.0f) : 1.0f;
    const float* from = m_phaseColours[m_currentPhase];
    const float* to = m_phaseColours[m_nextPhase];
    for (int i = 0; i < 4; ++i)
        m_colour[i] = from[i] + (to[i] - from[i]) * t;
    m_light.Diffuse.r = m_colour[0];
    m_light.Diffuse.g = m_colour[1];
    m_light.Diffuse.b = m_colour[2];
    return ApplyIntensity();
}

HRESULT LightCycle::ApplyIntensity()
{
    const float percent = m_settings ? static_cast<float>(m_settings->intensityPercent) : 0.0f;
    // At 50 percent, a colour channel of 0.8 gives an ambient of 0.4; without settings the ambient
    // is black.
    m_light.Ambient.r = m_colour[0] * percent * 0.01f;
    m_light.Ambient.g = m_colour[1] * percent * 0.01f;
    m_light.Ambient.b = m_colour[2] * percent * 0.01f;
    // With no device, the light is only computed and 0 (S_OK) is returned.
    IDirect3DDevice9* device = SceneDevice();
    if (!device)
        return 0;
    // A light that has never been made directional would be refused; it gets its direction first.
    if (m_light.Type == 0)
        MakeLight(
            &m_light, D3DLIGHT_DIRECTIONAL, m_lightDirection[0], m_lightDirection[1], m_lightDirection[2]);
    return device->SetLight(0, &m_light);
}

void LightCycle::EnableLight()
{
    if (IDirect3DDevice9* device = g_PublishedDevice)
        device->LightEnable(0, TRUE);
    MakeLight(&m_light, D3DLIGHT_DIRECTIONAL, m_lightDirection[0], m_lightDirection[1], m_lightDirection[2]);
}

void LightCycle::Advance(float dt)
{
    // A zero, negative or NaN step changes nothing and writes nothing back to the record.
    if (!m_settings || (m_settings->flags & 1) || !(dt > 0.0f))
        return;
    m_phaseTime += dt;
    // A duration of 0 keeps the current phase forever while its time still grows.
    if (m_phaseDuration > 0) {
        const float duration = static_cast<float>(m_phaseDuration);
        if (m_phaseTime >= duration) {
            // However long the step, as many phases pass as it holds.
            const float passed = std::floor(m_phaseTime / duration);
            // With a 100 s phase, 95 s in, a step of 250 s takes the time to 345; three phases
            // pass and the new phase starts 45 s in.
            m_phaseTime = std::max(0.0f, m_phaseTime - passed * duration);
            // fmod keeps the phase count small before it is converted to unsigned, however many
            // phases a long step holds.
            m_currentPhase = (m_currentPhase + static_cast<unsigned>(std::fmod(passed, 6.0f))) % kPhases;
            m_nextPhase = Successor(m_currentPhase);
        }
    }
    m_settings->savedPhase = m_currentPhase;
    m_settings->savedTime = m_phaseTime;
    Update();
}

int LightCycle::GetDurationSliderMax() const
{
    return DurationSliderMax(PhaseSliderOffset());
}

std::string LightCycle::FormatPhaseDuration()
{
    // Refreshes the stored duration from the slider before formatting it, so Advance uses the new
    // duration from then on.
    if (m_settings)
        m_phaseDuration = DurationOf(*m_settings);
    return FormatDuration(static_cast<int>(m_phaseDuration), false);
}

IDirect3DDevice9* LightCycle::SceneDevice()
{
    // In configure mode no scene is drawn, so no device receives the light.
    return g_SaverMode == SaverMode::Configure ? nullptr : g_PublishedDevice;
}
