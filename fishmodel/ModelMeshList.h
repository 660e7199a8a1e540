#pragma once
// The mesh nodes of one fish model, the main mesh first.

#include "engine/math/StrongHandle.h"
#include "fishmodel/MeshNode.h"

#include <vector>

typedef std::vector<StrongHandle<MeshNode>> ModelMeshList;
