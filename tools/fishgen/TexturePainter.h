#pragma once
// Paints a species' textures into its atlas (see Atlas.h): the diffuse picture with counter-shading,
// markings, scales, lateral line, gill cover, mouth, eyes and translucent fins; the tangent-space
// normal map (x along u, y along v, z out of the surface, stored as n / 2 + 0.5) with the scale
// relief and fin rays; and the lightmaps that light up the glowing markings.

#include "tools/fishgen/Picture.h"
#include "tools/fishgen/Species.h"

namespace fishgen {

struct FishTextures {
    Picture diffuse; // 512 x 256
    Picture normal; // 512 x 256
    Picture lightmap[3]; // 256 x 128 for the bits the species asks for, else empty
};

FishTextures PaintTextures(const Species& species);

} // namespace fishgen
