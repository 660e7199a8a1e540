#pragma once
// The parameters of a hinged part (a paired fin rowing about its root), as the attribute file's
// HingeControl1 record holds them (120 bytes, packed). The older HingeControl record is its first
// 72 bytes with a sleep time where the stop time is.

#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>

struct HingeControl {
    float fWaveNumber = 0.0f; // phase lag along the hinge axis, in half cycles
    float fSpeed = 1.0f;
    float fUpFrom = 0.0f;
    float fUpTo = 0.5236f;
    float fDownFrom = 0.0f;
    float fDownTo = 0.5236f;
    uint32_t iHingeAxis = 3; // 0 x, 1 y, 2 z; 3 chooses the axis of middle extent
    float fStopTime = 0.0f; // rest between strokes, seconds
    float fInitPhase = 0.0f;
    Vector3 min {0, 0, 0};
    Vector3 max {0, 0, 0};
    Vector3 vHingePoint {0, 0, 0};
    uint32_t iStopAt = 0; // 0 no rest; 1 rest after the stroke; other: rest in mid-stroke
    float fFrequency = 0.2f; // strokes per second (reserve word 0)
    uint32_t reserve[10] = {};

    static constexpr size_t kShortSize = 72;
};

static_assert(sizeof(HingeControl) == 120, "HingeControl1 is 120 bytes");
static_assert(offsetof(HingeControl, iStopAt) == HingeControl::kShortSize, "HingeControl layout");
