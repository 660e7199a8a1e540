#pragma once
// The light of a lightmapped fish, from its attribute record: a base brightness, a pulse between
// a low and a high value at a frequency (radians per second), and the speed at which the
// lightmaps shift over the body.

struct LightParameters {
    float base = 0; // fLightBase, byte 32
    float pulseHigh = 0; // fPulseHigh, byte 36
    float pulseLow = 0; // fPulseLow, byte 40
    float pulseFrequency = 0; // fPulseFreq, byte 44
    float shiftSpeed = 0; // fShiftSpeed, byte 52

    // The five values of an attribute record (its bytes, at least 56); all 0 for null.
    static LightParameters FromAttributes(const unsigned char* attributes);

    // low + (sin(t x frequency + phase) + 1) / 2 x (high - low).
    float Pulse(double time, float phase) const;
    // The fractional part of t x shift speed + phase (what is left after dropping the whole part).
    float Shift(double time, float phase) const;
};

// A phase drawn from rand(): rand() / 32767 x 2 pi.
float RandomPhase();
