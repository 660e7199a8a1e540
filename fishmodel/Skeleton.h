#pragma once
// The simulated spine of a spine fish: one bone per spine frame ("S01" at the head, then S02 ...),
// a heavy head driven by forces (the thrust and sideways sway of a swim wave, turning and pitching
// strokes) and a chain of light bones pulled towards their rest places by springs. After each step
// a cubic B-spline through the bone positions is walked by the model's frame lengths to give one
// pose per model frame (spine frames, their lettered sub-frames and the root frame), which the
// skeleton serves as an animation source.
//
// The time step is the scene clock's smoothed frame step; lengths are world units.

#include "engine/math/IntervalTimer.h"
#include "engine/math/Matrix4.h"
#include "engine/math/RefPtr.h"
#include "engine/math/Vector3.h"
#include "fishmodel/AnimationSource.h"
#include "fishmodel/BoneTree.h"
#include "fishmodel/SwimWave.h"

#include <d3d9.h>
#include <loki/AssocVector.h>

#include <cstdint>
#include <string>
#include <vector>

class SceneFrame;

class Skeleton : public AnimationSource {
public:
    using NameIndex = Loki::AssocVector<std::string, int32_t>;

    // Builds the spine from the model's frames at the given model scale.
    Skeleton(SceneFrame* root, const Vector3& scale);
    // Copies the spine and its settings and shares the frame names; strokes at rest and a wave of
    // its own (a new random phase).
    Skeleton(const Skeleton& other);
    Skeleton& operator=(const Skeleton&) = delete;

    int32_t Count() override { return static_cast<int32_t>(m_nameIndex->size()); }
    int32_t IndexOf(const char* frameName) override;
    // The frame's pose from the last step; time is ignored. False for an index out of range.
    bool Sample(PoseKey& out, int32_t index, double time) override;
    // For ever (FLT_MAX).
    double Duration() override;

    // Settings (the species' attributes).
    void SetFrequency(float frequency); // ignored when negative
    void SetElasticity(float elasticity);
    void SetWaveScale(float scale) { m_wave.scale = scale; }
    void SetWaveSize(float size) { m_waveSize = size; }
    void SetNormalSpeed(float speed) { m_normalSpeed = speed; }
    void SetVerticalWave(bool vertical) { m_verticalWave = vertical; }
    void SetDrag(float drag) { m_drag = drag; }
    void SetStrokeRate(float rate) { m_strokeRate = rate; }
    void SetDriven(bool driven) { m_driven = driven; }
    // Spring constants along the chain from the elasticity, frequency and length.
    void UpdateStiffness();

    // Placement. The root matrix is the head's moved back by the head ratio of the length.
    void RootMatrix(Matrix4& out) const;
    void RootPosition(Vector3& out) const;
    // The head at m (moved forward to the head), the chain at rest behind it.
    void SetMatrix(const Matrix4& m);
    // The head at m, dragging the chain after it.
    void SetRootMatrix(const Matrix4& m);
    // Every bone moved by d, the head by 1.5 d.
    void AddDisplacement(const Vector3& d);
    // A new model scale: lengths and rest places follow it. A scale with a zero or non-finite
    // component is ignored (nothing could be scaled back from it).
    void SetScale(const Vector3& scale);

    // Motion. A full yaw stroke (true), or only a weak continuous turn (false).
    bool StartStroke(float strength, float duration, bool force);
    void Pitch(float strength, float duration);
    // A kick of the wave towards speed (body lengths per second), or braking.
    void SetGlide(float speed);
    // The head's speed along the spine, when it moves at all.
    void SetHeadSpeed(float speed);
    // Body lengths per second along the spine.
    float ForwardSpeed() const;
    // One step: forces, the head, the chain, the poses.
    void Simulate();
    // The bones as axes, for looking at.
    void DrawBones(IDirect3DDevice9* device);

    int32_t BoneCount() const { return m_boneCount; }
    const std::vector<float>& FrameLengths() const { return m_frameLengths; }
    float Length() const { return m_length; }
    const Vector3& SpineAxis() const { return m_spineAxis; }
    const Vector3& Scale() const { return m_scale; }
    float HeadRatio() const { return m_headRatio; }
    float Drag() const { return m_drag; }
    float Elasticity() const { return m_elasticity; }
    float SpringScale() const { return m_springScale; }
    float WaveSize() const { return m_waveSize; }
    float Frequency() const { return m_frequency; }
    float NormalSpeed() const { return m_normalSpeed; }
    float StrokeRate() const { return m_strokeRate; }
    bool VerticalWave() const { return m_verticalWave; }
    bool Driven() const { return m_driven; }
    float TurnStrength() const { return m_turnStrength; }
    float WeakTurn() const { return m_weakTurn; }
    float PitchStrength() const { return m_pitchStrength; }
    const IntervalTimer& YawTimer() const { return m_yawTimer; }
    const IntervalTimer& PitchTimer() const { return m_pitchTimer; }
    BoneTree& Bones() { return m_bones; }
    SwimWave& Wave() { return m_wave; }
    const std::vector<PoseKey>& Poses() const { return m_poses; }
    const RefPtr<NameIndex>& Names() const { return m_nameIndex; }

private:
    void Build(SceneFrame* root);
    void WaveSway(float dt);
    void YawForce(float dt);
    void PitchForce(float dt);
    void WaveThrust();
    void IntegrateHead(float dt);
    void BuildPoses();
    // Forces on the first three bones (a spine too short for one of them drops its share).
    void AddForce(int bone, const Vector3& force);
    bool HasHead() const { return !m_bones.Empty(); }

    int32_t m_boneCount = 0;
    std::vector<float> m_frameLengths;
    float m_length = 1.0f;
    Vector3 m_spineAxis {0, 0, 1};
    Vector3 m_scale;
    float m_headRatio = 0.5f;
    float m_drag = 0.9f;
    BoneTree m_bones;
    IntervalTimer m_yawTimer;
    IntervalTimer m_pitchTimer;
    float m_turnStrength = 0;
    float m_weakTurn = 0;
    float m_pitchStrength = 0;
    float m_elasticity = 10.0f;
    float m_springScale = 0;
    float m_waveSize = 0.2f;
    float m_frequency = 4.8f;
    float m_normalSpeed = 0.2f;
    float m_strokeRate = 0;
    bool m_verticalWave = false;
    bool m_driven = false;
    SwimWave m_wave;
    std::vector<PoseKey> m_poses;
    RefPtr<NameIndex> m_nameIndex;
};
