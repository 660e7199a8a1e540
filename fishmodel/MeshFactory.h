#pragma once
// Makes the mesh nodes of a model from its X "Mesh" objects while the scene is read.

#include "engine/math/StrongHandle.h"

#include <d3d9.h>

class MeshNode;
class TextureLoader;
class XFileNode;

class MeshFactory {
public:
    virtual ~MeshFactory() = default;
    // A node for the mesh object (its textures through loader), or an empty handle when none can
    // be made.
    virtual StrongHandle<MeshNode> Create(XFileNode& mesh, IDirect3DDevice9* device, TextureLoader* loader)
        = 0;
};
