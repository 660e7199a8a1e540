#include "aquarium/LightCycle.h"

#include "app/UserSetRecord.h"
#include "ui/app/DurationScale.h"

// PLACEHOLDER until the light cycle exists.

LightCycle g_LightCycle;

uint32_t LightCycle::Attach(LightCycleSettings* settings)
{
    m_settings = settings;
    return 0;
}

void LightCycle::EnableLight() { }

namespace {

// Placeholder: the runtime options' offset of the phase-duration scale (5 s), until the runtime
// options exist.
constexpr int kLightPhaseMinimum = 5;

} // namespace

HRESULT LightCycle::SetPhase(int)
{
    return S_OK;
}

void LightCycle::LockPhase(bool on)
{
    if (!m_settings)
        return;
    if (on) {
        m_settings->flags |= 1u;
    } else {
        m_settings->flags &= ~1u;
        m_settings->fixedPhase = 0;
        m_settings->fixedTime = 0.0f;
    }
}

HRESULT LightCycle::ApplyIntensity()
{
    return S_OK;
}

int LightCycle::GetDurationSliderMax() const
{
    return DurationSliderMax(kLightPhaseMinimum);
}

const char* LightCycle::FormatPhaseDuration() const
{
    const int selector = m_settings ? int(m_settings->durationSelector) : 0;
    return FormatDuration(SliderToSeconds(selector, kLightPhaseMinimum), false);
}
