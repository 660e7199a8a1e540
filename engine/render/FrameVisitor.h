#pragma once
// Visits frames by kind: SceneFrame::Accept calls VisitFrame, MeshFrame::Accept VisitMeshFrame.
// Both do nothing unless a visitor says otherwise; visitors walk the tree themselves.

class MeshFrame;
class SceneFrame;

class FrameVisitor {
public:
    virtual ~FrameVisitor() = default;
    virtual void VisitMeshFrame(MeshFrame& frame) { }
    virtual void VisitFrame(SceneFrame& frame) { }
};
