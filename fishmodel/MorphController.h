#pragma once
// A morphing part's controller: the MorphControl record, the part's frames (one position list per
// frame) and the step table that says which two frames the part blends between at a time.

#include "engine/math/Vector3.h"
#include "fishmodel/MorphControl.h"
#include "fishmodel/PartController.h"

#include <vector>

class MorphController : public PartController {
public:
    int AnimatorType() const override { return 3; }
    // Frames are not scaled.
    void Scale(float factor) override { }
    bool Load(XFileNode& node) override;
    void Save(std::string& text) const override;

    // Splits positions into frameCount frames of equal size and asks for a new step table.
    // False (nothing changed) when the positions do not split evenly.
    bool SetFrames(int frameCount, const std::vector<Vector3>& positions);

    // Moves the play position to time (scene seconds). True when the part must be posed from
    // CurrentFrame, NextFrame and Fraction; false while it holds its pose: at a stop point, with
    // fewer than two frames, or with a frequency that gives no cycle.
    bool Advance(double time);

    MorphControl& Control() { return m_control; }
    const MorphControl& Control() const { return m_control; }
    int FrameCount() const { return m_frameCount; }
    const std::vector<std::vector<Vector3>>& Frames() const { return m_frames; }
    const std::vector<float>& StepDurations() const { return m_steps; }
    float Period() const { return m_period; }
    int CurrentFrame() const { return m_currentFrame; }
    int NextFrame() const { return m_nextFrame; }
    float Fraction() const { return m_fraction; }

private:
    void BuildSteps();

    MorphControl m_control;
    int m_frameCount = 0;
    std::vector<std::vector<Vector3>> m_frames;
    std::vector<float> m_steps;
    float m_period = 0.0f;
    float m_phase = 0.0f;
    int m_currentFrame = 0;
    int m_nextFrame = 0;
    float m_fraction = 0.0f;
};
