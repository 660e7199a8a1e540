/*
 * Both visit methods extend the box by row 3 of the frame's combined matrix, then visit its
 * sibling and its child.
 */
#include "fishmodel/FrameBoundsVisitor.h"

#include "engine/render/MeshFrame.h"

void FrameBoundsVisitor::VisitFrame(SceneFrame& frame)
{
    Visit(frame);
}

void FrameBoundsVisitor::VisitMeshFrame(MeshFrame& frame)
{
    Visit(frame);
}

void FrameBoundsVisitor::Visit(SceneFrame& frame)
{
    box.Extend(frame.CombinedMatrix().Row(3));
    if (frame.NextSibling())
        frame.NextSibling()->Accept(*this);
    if (frame.FirstChild())
        frame.FirstChild()->Accept(*this);
}
