#pragma once
// The names of the textures that go with a model's "-d." diffuse texture in the layered and
// lightmap materials.

#include <string>

namespace LayerTextureNames {

// The normal map: the name with the "d" of its first "-d." made "b", cut before the name's first
// ".", then ".dds" (Fish03-d.tga gives Fish03-b.dds); empty for a name without "-d.".
std::string Bump(const std::string& textureName);
// Lightmap i (1, 2 or 3): the text before the first "-d.", "-L", the digit and ".tga"
// (Fish03-d.tga gives Fish03-L1.tga); empty for a name without "-d." or another i.
std::string Lightmap(const std::string& textureName, int i);

} // namespace LayerTextureNames
