#pragma once
// The fixed-function pipeline as GLSL: a key of everything that changes the shader code (vertex
// format, lights in use, material sources, fog, vertex blending, texture stages, alpha test), and
// the shader pair made for a key. Values that do not change the code (matrices, colours, fog
// distances, the alpha reference) are uniforms.

#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/VertexLayout.h"

#include <cstdint>
#include <string>

namespace platform::d3d9 {

struct FixedFunctionKey {
    struct Stage {
        uint8_t colorOp, colorArg1, colorArg2;
        uint8_t alphaOp, alphaArg1, alphaArg2;
        uint8_t texCoordSet;
        uint8_t hasTexture;
    };

    uint8_t positionT;
    uint8_t positionComponents;
    uint8_t normal, color0, color1;
    uint8_t texCoordComponents[8];
    uint8_t blendMatrices; // 0: no blending; else 1-4 matrices
    uint8_t blendIndexed;
    uint8_t lighting;
    uint8_t lightCount;
    uint8_t lightTypes[kMaxActiveLights];
    uint8_t specular, localViewer, normalizeNormals;
    uint8_t diffuseSource, ambientSource, specularSource,
        emissiveSource; // 0 material, 1 colour 0, 2 colour 1
    uint8_t fog; // 0 none, D3DFOG_EXP/EXP2/LINEAR computed, 4 from specular alpha
    uint8_t rangeFog;
    uint8_t flat;
    uint8_t alphaFunc; // 0 when alpha testing is off
    uint8_t stageCount;
    Stage stages[kTextureStages];

    // The key as bytes, for a map.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(this), sizeof *this); }
};

// The key for drawing with a state and vertex layout. The light slots used (in key order) are
// written to lightIndices (up to kMaxActiveLights enabled lights, by index).
FixedFunctionKey MakeFixedFunctionKey(
    const DeviceState& state, const VertexLayout& layout, DWORD* lightIndices);

struct ShaderSource {
    std::string vertex;
    std::string fragment;
};

ShaderSource GenerateFixedFunction(const FixedFunctionKey& key);

} // namespace platform::d3d9
