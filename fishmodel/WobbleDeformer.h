#pragma once
// The eyes: now and then (about once per second of scene time) they pick a new random direction
// to look in and turn towards it by at most pi/16, each eye about its own centre. The chance of a
// new direction comes at most once per time of the scene's clock, however often the eyes are
// posed then.

#include "fishmodel/PartAnimator.h"

#include <limits>

class WobbleDeformer : public PartAnimator {
public:
    WobbleDeformer() = default;

    // Matches within 0.0001; the left eye is the mean of the vertices with x <= 0, the right eye
    // the mean of the others. Takes no controller.
    bool Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
        const StrongHandle<PartController>& controller, const std::string& name) override;
    bool Apply(MeshNode& mesh) override;
    PartAnimator* Clone() const override { return new WobbleDeformer(*this); }

    const Vector3& Direction() const { return m_direction; }
    const Vector3& LeftCentre() const { return m_left; }
    const Vector3& RightCentre() const { return m_right; }

private:
    WobbleDeformer(const WobbleDeformer&) = default;
    void ChooseDirection();

    Vector3 m_left {0, 0, 0};
    Vector3 m_right {0, 0, 0};
    Vector3 m_direction {0, 0, 1};
    double m_chanceAt = std::numeric_limits<double>::quiet_NaN(); // the clock's time of the last chance
};
