#pragma once
// Grows a box by the world position of every frame of a tree (children and siblings included).

#include "engine/math/BoundingBox.h"
#include "engine/render/FrameVisitor.h"

class SceneFrame;

class FrameBoundsVisitor : public FrameVisitor {
public:
    void VisitFrame(SceneFrame& frame) override;
    void VisitMeshFrame(MeshFrame& frame) override;

    BoundingBox box;

private:
    void Visit(SceneFrame& frame);
};
