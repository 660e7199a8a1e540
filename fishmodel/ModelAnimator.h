#pragma once
// The animation player of one fish model: the swim cycle of its sets, and an exclusive track on
// which the fish's motion body poses the root frame (and, for a spine body, the spine frames),
// all written into the model's frame tree.

#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "fishmodel/AnimSequencer.h"

#include <cstdint>
#include <memory>

class SceneFrame;

class ModelAnimator : public AnimSequencer {
public:
    explicit ModelAnimator(std::unique_ptr<AnimationSetList> sets);
    // Shares the sets and the frame tree; a cycle of its own and no motion track yet.
    ModelAnimator(const ModelAnimator& other);

    // The body's pose source, played on the exclusive motion track.
    void SetMotionSet(const RefPtr<AnimationSource>& source);
    // Binds every frame of the tree below frame and keeps it as the root. True.
    bool SetRootFrame(const StrongHandle<SceneFrame>& frame);
    // Per frame: advance by the clock (with no time passed, its last pose written into the frames
    // again: copies share them), then the combined matrices of the whole model.
    void Update();

    int32_t MotionTrack() const { return m_motionTrack; }
    const StrongHandle<SceneFrame>& RootFrame() const { return m_root; }

private:
    int32_t m_motionTrack = -1;
    StrongHandle<SceneFrame> m_root;
};
