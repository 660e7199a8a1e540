#pragma once
// Registers every frame of a tree as an output of an animation mixer: one visit of a root frame
// binds the root, its children and its siblings, all the way down.

#include "engine/render/FrameVisitor.h"

class AnimationMixer;
class SceneFrame;

class MixerFrameBinder : public FrameVisitor {
public:
    explicit MixerFrameBinder(AnimationMixer& mixer) : m_mixer(mixer) { }

    void VisitFrame(SceneFrame& frame) override;
    void VisitMeshFrame(MeshFrame& frame) override;

private:
    void Bind(SceneFrame& frame);

    AnimationMixer& m_mixer;
};
