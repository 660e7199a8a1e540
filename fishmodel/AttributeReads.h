#pragma once
// The values a motion body takes from a species' attribute block, read by block offset (the block
// is the 160 bytes of the ".att" file, whatever fields it is declared with).

#include "fishmodel/FishAttributes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

inline float AttributeFloat(const FishAttributes& attributes, size_t offset)
{
    float value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&attributes.block) + offset, sizeof value);
    return value;
}

inline uint8_t AttributeByte(const FishAttributes& attributes, size_t offset)
{
    return reinterpret_cast<const uint8_t*>(&attributes.block)[offset];
}

// Block offsets the bodies read.
enum AttributeOffset : size_t {
    kNormalSpeed = 4,
    kNormalWaveSize = 12,
    kNormalFreq = 16,
    kElasticity = 20,
    kVerticalWave = 24,
    kDrag = 64,
    kPitchLimit = 88,
    kStrokeRate = 112,
    kWaveScale = 136,
    kDoubleStrokes = 140,
};
