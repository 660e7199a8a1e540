/*
 * Drives a fish model's frames from an AnimSequencer. The root frame's tree is bound to the mixer
 * as its outputs, and the motion track holds the body's pose source. Update advances the mixer,
 * writes the root's local matrix when the motion track is not exclusive, then recomputes the
 * combined matrices from the root down. With no root frame set, Update stops after advancing.
 */
#include "fishmodel/ModelAnimator.h"

#include "engine/render/SceneFrame.h"
#include "fishmodel/MixerFrameBinder.h"

ModelAnimator::ModelAnimator(std::unique_ptr<AnimationSetList> sets) : AnimSequencer(std::move(sets)) { }

ModelAnimator::ModelAnimator(const ModelAnimator& other) : AnimSequencer(other), m_root(other.m_root)
{
    // The copy's mixer registers the shared frames as its own outputs, so it writes into the same
    // frames as the original.
    if (SceneFrame* root = m_root.Get()) {
        MixerFrameBinder binder(*this);
        root->Accept(binder);
    }
}

void ModelAnimator::SetMotionSet(const RefPtr<AnimationSource>& source)
{
    if (m_motionTrack < 0)
        m_motionTrack = AddTrack(source);
    else
        SetTrackSource(m_motionTrack, source);
    // Every call restarts the motion track at position 0 with full weight and speed, whether or
    // not the track already existed.
    TrackDesc desc;
    desc.weight = 1.0f;
    desc.speed = 1.0f;
    desc.position = 0;
    desc.enable = true;
    desc.kind = kTrackExclusive;
    SetTrackDesc(m_motionTrack, desc);
}

bool ModelAnimator::SetRootFrame(const StrongHandle<SceneFrame>& frame)
{
    // The frames are bound before the handle is stored. A null frame clears the root and binds
    // nothing.
    if (SceneFrame* root = frame.Get()) {
        MixerFrameBinder binder(*this);
        root->Accept(binder);
    }
    m_root = frame;
    return true;
}

void ModelAnimator::Update()
{
    // Copies of a model share its frames, and each poses them just before it draws: with no time
    // passed since this animator's last step the frames may hold another copy's pose.
    if (!AdvanceFromClock())
        ApplyPoses();
    SceneFrame* root = m_root.Get();
    if (!root)
        return;
    const TrackDesc* motion = GetTrackDesc(m_motionTrack);
    // Only a non-exclusive motion track is sampled here: straight from its source, at the track's
    // position, into the root's local matrix.
    if (motion && motion->kind != kTrackExclusive) {
        const RefPtr<AnimationSource> source = GetTrackSource(m_motionTrack);
        PoseKey pose;
        if (source && source->Sample(pose, source->IndexOf("Scene_Root"), motion->position)) {
            Matrix4 local;
            pose.ToMatrix(local);
            root->SetLocalMatrix(local);
        }
    }
    // The root has no parent, so its combined matrix starts from the identity.
    root->UpdateCombined(Matrix4::Identity());
}
