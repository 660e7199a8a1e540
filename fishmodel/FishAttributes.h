#pragma once
// Placeholder: the species' attributes, read from the model's ".att" file, come with the fish
// models (FishAttributes, its parser and its part controllers). The motion bodies read only the
// 160-byte attribute block, which this stand-in holds with its defaults.

#include <cstdint>

struct AttributeBlock {
    uint8_t bytes[160];
};

class FishAttributes {
public:
    FishAttributes();
    virtual ~FishAttributes() = default;

    AttributeBlock block;
};
