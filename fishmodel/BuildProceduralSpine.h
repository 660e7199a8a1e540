#pragma once
// A spine for a fish mesh that comes without one: a chain of frames along the body's length axis
// (z, head at +z), named as authored spines are ("Scene_Root", then "S01" at the head with its
// sub-frames "S01A" ..., down to "S05" at the tail), and skin weights that blend each vertex
// smoothly between the two nearest frames, so that the spine body can bend the mesh.

#include "engine/math/StrongHandle.h"
#include "engine/render/MeshFrame.h"

class MeshNode;

// Gives node (which must hold a mesh) the chain and a skin; the mesh becomes an indexed blended
// mesh. The new root frame, or an empty handle (node unchanged) when the mesh has no length along
// z or cannot be skinned.
StrongHandle<MeshFrame> BuildProceduralSpine(MeshNode& node);
