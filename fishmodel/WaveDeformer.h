#pragma once
// A part that waves (a fin, the tail): a sine wave runs along the controller box's main axis,
// moves the vertices along the wave-size axis, fades across the falloff axis and pinches the part
// slightly where it swings far.

#include "fishmodel/PartAnimator.h"

class BoxWaveController;
struct BoxWaveControl;

class WaveDeformer : public PartAnimator {
public:
    WaveDeformer() = default;

    // Matches within 0.001; without a controller, a BoxWaveController fitted to the part's box.
    bool Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
        const StrongHandle<PartController>& controller, const std::string& name) override;
    bool Apply(MeshNode& mesh) override;
    HRESULT DrawGizmo(IDirect3DDevice9* device) override;
    bool HandleGizmoInput(const GizmoEvent& event) override;
    PartAnimator* Clone() const override { return new WaveDeformer(*this); }

    // The axes and falloff that suit the named table part: pectoral and anal fins wave along z
    // and fade towards their edge, the tail waves up and down, the dorsal fin fades the other way.
    void ConfigureForPart(const std::string& name);

    // p moved by the wave of control at time seconds.
    static void Displace(Vector3& p, const BoxWaveControl& control, double time);

private:
    WaveDeformer(const WaveDeformer&) = default;
    BoxWaveController* Wave() const;
};
