#pragma once
// Makes the mesh nodes of a fish model from the X scene's Mesh objects: a mesh with bones is
// converted for indexed vertex blending with a palette of at most 20 bones (one subset per bone
// combination, blend indices read as a D3DCOLOR); a mesh without bones is compacted and sorted by
// attribute (one subset per attribute range).

#include "fishmodel/MeshFactory.h"

class MeshNodeFactory : public MeshFactory {
public:
    // The node, or an empty handle when the mesh cannot be loaded or converted.
    StrongHandle<MeshNode> Create(XFileNode& mesh, IDirect3DDevice9* device, TextureLoader* loader) override;
};
