/*
 * Reads a fish's light values from its raw attribute bytes and turns them, with a time and a
 * phase, into a pulsing brightness and a lightmap shift.
 */
#include "engine/render/LightParameters.h"

#include <crtrand.h>

#include <cmath>
#include <cstring>

namespace {

float FloatAt(const unsigned char* bytes, int offset)
{
    float value;
    // memcpy reads a float at any offset, whatever its alignment, in the host's byte order.
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

} // namespace

LightParameters LightParameters::FromAttributes(const unsigned char* attributes)
{
    LightParameters p;
    if (!attributes)
        return p;
    p.base = FloatAt(attributes, 32);
    p.pulseHigh = FloatAt(attributes, 36);
    p.pulseLow = FloatAt(attributes, 40);
    p.pulseFrequency = FloatAt(attributes, 44);
    p.shiftSpeed = FloatAt(attributes, 52);
    return p;
}

float LightParameters::Pulse(double time, float phase) const
{
    // Example: low 0.2, high 1, sine 0 gives wave 0.5 and a pulse of 0.6.
    const double wave = (std::sin(time * pulseFrequency + phase) + 1.0) * 0.5;
    return static_cast<float>(pulseLow + wave * (pulseHigh - pulseLow));
}

float LightParameters::Shift(double time, float phase) const
{
    const double value = time * shiftSpeed + phase;
    // trunc goes toward zero, so a negative value stays negative: -1.25 gives -0.25.
    return static_cast<float>(value - std::trunc(value));
}

float RandomPhase()
{
    // rand() / 32767 lies in 0 to 1 when rand tops out at 32767, giving a phase from 0 to 2 pi.
    return static_cast<float>(rand() / 32767.0 * 6.283185307179586);
}
