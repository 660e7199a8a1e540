#pragma once
// The parameters of a wave part, as the attribute file's BoxWaveControl record holds them (60
// bytes, packed): a box over the part, the axis the wave runs along (main), the axis across which
// it fades (falloff) and the axis it moves the vertices along (wave size). Axis numbers: 0 x,
// 1 y, 2 z, 3 choose automatically.

#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>

struct BoxWaveControl {
    float fSecondRatio = 0.0f; // slant of the falloff edge along the main axis
    float fFalloffRatio = 0.0f; // -1 .. 1; 0 switches the falloff off
    float fMainLength = -1.0f;
    float fWaveSize = 0.0f;
    float fSpeed = 14.0f;
    float fFreq = 1.8f;
    uint32_t iMainAxie = 0;
    uint32_t iFalloffAxie = 1;
    uint32_t iWaveSizeAxie = 2;
    Vector3 min {0, 0, 0};
    Vector3 max {0, 0, 0};

    static constexpr uint32_t kAutomatic = 3;

    // Settles the falloff and wave-size axes (an automatic or clashing one is chosen from the
    // box) and takes the main length and the wave size from the box.
    void RecomputeAxes();
    // Main and wave-size axes as given; the first other axis becomes the falloff axis (its ratio
    // cleared when it changes); then RecomputeAxes.
    void SetAxes(uint32_t mainAxis, uint32_t waveAxis);
    // The falloff ratio, clamped to -1 .. 1.
    void SetFalloff(float value);
    // max - min along an axis (0 for an axis out of range).
    float Extent(uint32_t axis) const;
};

static_assert(sizeof(BoxWaveControl) == 60, "BoxWaveControl is 60 bytes");
static_assert(offsetof(BoxWaveControl, min) == 36, "BoxWaveControl layout");
