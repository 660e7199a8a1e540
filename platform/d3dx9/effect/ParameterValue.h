#pragma once
// The value of a parameter: its words, or the texture it holds (with a reference). Shared
// parameters have one value for every effect of their pool. Every change raises the version, so
// programs upload only what changed since they last looked.

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace platform::d3dx9 {

struct ParameterValue {
    ParameterValue() = default;
    ParameterValue(const ParameterValue&) = delete;
    ParameterValue& operator=(const ParameterValue&) = delete;
    ~ParameterValue()
    {
        if (texture)
            texture->Release();
    }

    void SetTexture(IDirect3DBaseTexture9* value)
    {
        if (value)
            value->AddRef();
        if (texture)
            texture->Release();
        texture = value;
        ++version;
    }

    std::vector<uint32_t> words;
    IDirect3DBaseTexture9* texture = nullptr;
    unsigned long long version = 1;
};

} // namespace platform::d3dx9
