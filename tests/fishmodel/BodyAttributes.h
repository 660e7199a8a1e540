#pragma once
// Attribute blocks for the body tests, written by block offset.

#include "fishmodel/FishAttributes.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace tmtest {

inline void SetBlockFloat(FishAttributes& attributes, size_t offset, float value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&attributes.block) + offset, &value, sizeof value);
}

inline void SetBlockByte(FishAttributes& attributes, size_t offset, uint8_t value)
{
    reinterpret_cast<uint8_t*>(&attributes.block)[offset] = value;
}

// A species' block as its ".att" file would leave it after the corrections: normal speed, wave
// size and frequency as given; drag 0.1, stroke rate 0.5, wave scale 1, pitch limit 0.6.
inline std::unique_ptr<FishAttributes> SwimmingAttributes(
    float speed = 0.4f, float waveSize = 0.2f, float frequency = 1.4f)
{
    auto attributes = std::make_unique<FishAttributes>();
    SetBlockFloat(*attributes, 4, speed);
    SetBlockFloat(*attributes, 12, waveSize);
    SetBlockFloat(*attributes, 16, frequency);
    SetBlockFloat(*attributes, 20, 10.0f);
    SetBlockFloat(*attributes, 64, 0.1f);
    SetBlockFloat(*attributes, 88, 0.6f);
    SetBlockFloat(*attributes, 112, 0.5f);
    SetBlockFloat(*attributes, 136, 1.0f);
    return attributes;
}

} // namespace tmtest
