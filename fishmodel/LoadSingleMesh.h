#pragma once
// A model's whole mesh as one rigid mesh node, for models whose X scene holds no skinned mesh:
// the source's mesh (all its meshes joined), compacted and sorted by attribute, with its material
// records. The node has no skin until it gets a procedural spine.

#include "engine/math/StrongHandle.h"
#include "fishmodel/MeshNode.h"

class DataSource;

// The node, or an empty handle when the source gives no mesh.
StrongHandle<MeshNode> LoadSingleMesh(DataSource& source, IDirect3DDevice9* device);
