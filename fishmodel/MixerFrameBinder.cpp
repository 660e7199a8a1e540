/*
 * Both kinds of frame take the same path through Bind, so mesh frames are registered exactly as
 * plain frames are.
 */
#include "fishmodel/MixerFrameBinder.h"

#include "engine/render/MeshFrame.h"
#include "fishmodel/AnimationMixer.h"

void MixerFrameBinder::VisitFrame(SceneFrame& frame)
{
    Bind(frame);
}

void MixerFrameBinder::VisitMeshFrame(MeshFrame& frame)
{
    Bind(frame);
}

void MixerFrameBinder::Bind(SceneFrame& frame)
{
    // The frame is registered under its name, then its next sibling and its first child are
    // visited, so one visit of the root reaches the whole tree.
    m_mixer.RegisterOutput(frame.Name(), frame);
    if (frame.NextSibling())
        frame.NextSibling()->Accept(*this);
    if (frame.FirstChild())
        frame.FirstChild()->Accept(*this);
}
