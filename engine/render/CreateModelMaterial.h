#pragma once
// The material of a fish model, chosen by the render flags of its attribute record.

#include <d3d9.h>

class Material;

// The kinds of model material, by the flags bLayers (byte 25), bLightmap (26), bBlurLightmap (29)
// and bTwoSided (31) of the attribute record; a flag is set when its byte is not 0.
enum class ModelMaterialKind {
    Effect, // no record, two-sided, or no flag
    MultiTextureOverLightmapRenderer, // lightmap, layers, blur
    MultiTextureOverFishLightmap, // lightmap, layers
    LightmapRenderer, // lightmap, blur
    FishLightmap, // lightmap
    ShadowLayer, // layers
};

// The kind for attributes (the model's attribute record bytes, at least 32 of them) or null.
ModelMaterialKind ChooseModelMaterialKind(const unsigned char* attributes);

// A new material (the caller owns it) for the model, told of the device's creation and reset
// with the description of render target 0.
Material* CreateModelMaterial(IDirect3DDevice9* device, const unsigned char* attributes);
