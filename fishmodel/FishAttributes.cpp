#include "fishmodel/FishAttributes.h"

#include <cstring>

namespace {

void Put(AttributeBlock& block, int offset, float value)
{
    std::memcpy(block.bytes + offset, &value, sizeof value);
}

} // namespace

// Placeholder: the defaults of the attribute block, until the fish models bring the real class.
FishAttributes::FishAttributes()
{
    std::memset(&block, 0, sizeof block);
    const struct {
        int offset;
        float value;
    } defaults[] = {{0, 1.0f}, {4, 0.2f}, {8, 3.0f}, {12, 0.2f}, {16, 1.0f}, {20, 10.0f}, {56, 1.0f},
        {60, 0.5f}, {76, 1.0f}, {80, 1.0f}, {84, 1.0f}, {88, 0.6f}};
    for (const auto& d : defaults)
        Put(block, d.offset, d.value);
    const int32_t groupCount = 1;
    std::memcpy(block.bytes + 68, &groupCount, sizeof groupCount);
}
