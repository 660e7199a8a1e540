#pragma once
// One material of a model's mesh as the X file gives it: the Direct3D material (diffuse, ambient,
// specular and emissive colours, power) and the texture file name (empty when it has none).

#include <d3d9.h>

#include <string>

struct MaterialRecord {
    D3DMATERIAL9 material {};
    std::string textureName;
};
