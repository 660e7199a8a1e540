#pragma once
// The parameters of a morphing part (the mouth playing its frames), as the attribute file's
// MorphControl record holds them (40 bytes, packed).

#include <cstddef>
#include <cstdint>

struct MorphControl {
    float fFreq = 1.0f; // cycles per second
    uint32_t dwStopPoint = 0; // 0: no hold; n: the n-th step holds the pose for fStopTime
    float fStopTime = 0.0f;
    uint8_t bRebuild = 1; // bBool[0]: the step table must be made again
    uint8_t bBackAndForth = 0; // bBool[1]: play the frames forward, then back
    uint8_t bBool2 = 0;
    uint8_t bBool3 = 0;
    uint32_t reserve[6] = {};
};

static_assert(sizeof(MorphControl) == 40, "MorphControl is 40 bytes");
