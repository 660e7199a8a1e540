#pragma once
// The motion body of a fish whose model has four spine frames or more: it answers to everything a
// RigidFishBody does, but strokes, glides and placements go to a simulated spine (Skeleton), and
// the body reads its position and heading back from it. The skeleton is also the pose source the
// animator binds to the model's frames. The MotionNode of the base still exists but is not moved.

#include "fishmodel/RigidFishBody.h"
#include "fishmodel/Skeleton.h"

class SpineFishBody : public RigidFishBody {
public:
    // The rigid body's measuring, then the skeleton of the frames at scale (1, 1, 1).
    explicit SpineFishBody(const StrongHandle<SceneFrame>& root);
    ~SpineFishBody() override;

    // Follows the path: turns gradually towards its direction, puts the head on it and swims at its
    // speed.
    void PullTransform() override;
    void Update() override;
    // The skeleton.
    void GetNode(RefPtr<AnimationSource>& out) override;
    void GetMatrix(Matrix4& out) override;
    void SetMatrix(const Matrix4& m) override;
    void SetMatrixQuiet(const Matrix4& m) override;
    void DebugDraw(IDirect3DDevice9* device) override;
    // The base part, the attributes and a copy of the skeleton.
    RigidFishBody* Clone() override;
    void SetMode(bool driven) override;
    // Leaving a path restarts free swimming at the normal speed.
    void SetPath(const RefPtr<MotionPath>& path) override;
    void AddVelocity(const Vector3& d) override;
    void StartStroke(float strength, float duration, bool force) override;
    void Pitch(float strength, float duration, bool force) override;
    void SetGlide(float speed, float duration, bool force) override;
    void SetScale(const Vector3& scale) override;
    // A driven body only simulates its spine (the head stays where it was placed).
    void UpdateAnimation() override;
    void SetSpeed(float speed) override;
    // Pitch limit and the skeleton's settings from the attribute block.
    void SetAttributes(FishAttributes* attributes) override;

    float GetHeadRatio() const { return m_skeleton->HeadRatio(); }
    Skeleton& GetSkeleton() { return *m_skeleton; }

protected:
    SpineFishBody(const SpineFishBody& other);

private:
    float Length() const { return m_skeleton->Length(); }

    FishAttributes* m_spineAttributes = nullptr;
    RefPtr<Skeleton> m_skeleton;
};
