/*
 * Derives the bump and lightmap texture names from a diffuse name marked by "-d.".
 */
#include "engine/render/LayerTextureNames.h"

namespace LayerTextureNames {

std::string Bump(const std::string& textureName)
{
    const size_t mark = textureName.find("-d.");
    if (mark == std::string::npos)
        return std::string();
    std::string name = textureName;
    name[mark + 1] = 'b';
    // Cuts at the whole name's first ".", which may come before "-d.": "a.b-d.tga" gives "a.dds".
    return name.substr(0, textureName.find('.')) + ".dds";
}

std::string Lightmap(const std::string& textureName, int i)
{
    const size_t mark = textureName.find("-d.");
    if (mark == std::string::npos || i < 1 || i > 3)
        return std::string();
    // "Fish03-d.tga" with i = 2 gives "Fish03-L2.tga".
    return textureName.substr(0, mark) + "-L" + static_cast<char>('0' + i) + ".tga";
}

} // namespace LayerTextureNames
