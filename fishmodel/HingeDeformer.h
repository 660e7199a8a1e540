#pragma once
// A part that rows about a hinge (a paired fin): every stroke swings it from its down angle to
// its up angle and back about the hinge point, the angle growing along the hinge axis, with an
// optional rest between strokes.

#include "fishmodel/PartAnimator.h"

class HingeController;

class HingeDeformer : public PartAnimator {
public:
    HingeDeformer() = default;

    // Matches within 0.01; without a controller, a HingeController fitted to the part's box.
    bool Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
        const StrongHandle<PartController>& controller, const std::string& name) override;
    bool Apply(MeshNode& mesh) override;
    PartAnimator* Clone() const override { return new HingeDeformer(*this); }

    // p swung by controller at time seconds (its period and active share updated first).
    static void Displace(Vector3& p, HingeController& controller, double time);

private:
    HingeDeformer(const HingeDeformer&) = default;
};
