/*
 * Loads named textures out of a scenery pack into handles, builds the caustic frame names for that
 * loader, and wraps animation counters. Load empties every output handle before opening the pack,
 * so a failed open leaves no stale textures behind.
 */
#include "aquarium/SceneryTextures.h"

#include "engine/io/ResourcePack.h"
#include "engine/render/TextureLoader.h"

#include <cstdio>
#include <string>
#include <vector>

namespace SceneryTextures {

bool Load(
    const char* packPath, const char* const* names, int count, TextureHandle* out, IDirect3DDevice9* device)
{
    // Emptied first, so a pack that fails to open leaves every handle empty rather than holding
    // old textures.
    for (int i = 0; i < count; ++i)
        out[i].Release();
    ResourcePack pack;
    if (!pack.Open(packPath, 2))
        return false;
    PackTextureLoader loader(&pack);
    for (int i = 0; i < count; ++i)
        out[i] = loader.Load(names[i], device);
    return true;
}

void LoadCausticFrames(TextureHandle frames[kCausticFrames], IDirect3DDevice9* device)
{
    // The strings must outlive the Load call, since pointers only borrows their c_str buffers.
    std::vector<std::string> names;
    std::vector<const char*> pointers;
    for (int i = 0; i < kCausticFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Waterfog%02d.tga", i);
        names.emplace_back(name);
    }
    // Pointers are taken only after names is complete, because emplace_back may reallocate and
    // move the strings, invalidating earlier c_str pointers.
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    Load("media\\fog.kmf", pointers.data(), kCausticFrames, frames, device);
}

float AdvanceWrapped(float value, float step, float period)
{
    value += step;
    // Subtracts one period at most: value 0.9, step 0.2, period 1 gives 0.1.
    if (value >= period)
        value -= period;
    return value;
}

} // namespace SceneryTextures
