#pragma once
// A hinged part's controller: the HingeControl1 record, and the stroke period with the share of
// it the part moves, derived from the record when the part moves.

#include "fishmodel/HingeControl.h"
#include "fishmodel/PartController.h"

class HingeController : public PartController {
public:
    int AnimatorType() const override { return 2; }
    // The box and the hinge point.
    void Scale(float factor) override;
    // A HingeControl record fills the first 72 bytes and takes no stop time, no initial phase and
    // its speed as the frequency; a HingeControl1 record fills all 120.
    bool Load(XFileNode& node) override;
    // Always as HingeControl1.
    void Save(std::string& text) const override;

    // Fits the controller to a part's box; an automatic hinge axis becomes the axis of middle
    // extent.
    void FitToBox(const Vector3& min, const Vector3& max);

    HingeControl& Control() { return m_control; }
    const HingeControl& Control() const { return m_control; }

    // Updated by the hinge animator from the record before each use.
    float period = 0.0f;
    float activeFraction = 0.0f;

private:
    HingeControl m_control;
};
