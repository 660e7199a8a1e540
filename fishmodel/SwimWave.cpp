/*
 * Moves the wave's phase on and spends a stroke for each full beat; a kick sets the thrust and
 * averages amplitude and frequency towards the new values.
 */
#include "fishmodel/SwimWave.h"

#include <algorithm>
#include <cmath>
#include <crtrand.h>

SwimWave::SwimWave() : phase(static_cast<float>(rand()) / 32767.0f) { }

void SwimWave::Advance(float dt)
{
    if (!active)
        return;
    phase += dt * frequency;
    if (phase >= 1.0f) {
        strokes -= 1.0f;
        phase -= 1.0f;
    }
    // Once the strokes are spent, the wave rests only with the phase within 0.1 of the beat's
    // start or middle.
    if (strokes < 0.01f && (phase < 0.1f || std::fabs(phase - 0.5f) < 0.1f))
        active = false;
}

void SwimWave::Kick(float gain, float amplitude_, float frequency_)
{
    thrust = gain * scale * 30.0f;
    amplitudeTarget = (amplitudeTarget + std::max(amplitude_, 0.01f)) * 0.5f;
    frequency = (frequency + frequency_) * 0.5f;
    strokes = std::min(strokes + 1.0f, 2.0f);
    if (strokes > 0)
        active = true;
}
