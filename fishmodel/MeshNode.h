#pragma once
// One drawable mesh of a fish model, hung in a MeshFrame as a Renderable.
//
// Placeholder: the mesh node itself (its mesh wrapper, material records, skin binding, material
// and bounds, its device events and both draw roads) comes with the fish model; the X scene loader
// needs only a node it can keep and hang in a frame, which a MeshFactory makes.

#include "engine/render/Renderable.h"

class MeshNode : public Renderable {
public:
    ~MeshNode() override = default;
};
