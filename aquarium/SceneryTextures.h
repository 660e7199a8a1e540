#pragma once
// Textures of the scenery packs in the install folder, read through the pack texture loader (so
// they are shared by name with every other user of the texture cache).

#include "engine/render/TextureResource.h"

#include <d3d9.h>

namespace SceneryTextures {

constexpr int kCausticFrames = 32;

// The entries names[0 .. count - 1] of the pack at packPath into out[...]; an entry that cannot
// be had leaves its handle empty. False when the pack cannot be opened (every handle empty then).
bool Load(
    const char* packPath, const char* const* names, int count, TextureHandle* out, IDirect3DDevice9* device);

// The animated caustics of "media\fog.kmf": frame i is "Waterfog" + i in two digits + ".tga".
void LoadCausticFrames(TextureHandle frames[kCausticFrames], IDirect3DDevice9* device);

// value + step, less period once it reaches period (animation frames, drifts).
float AdvanceWrapped(float value, float step, float period);

} // namespace SceneryTextures
