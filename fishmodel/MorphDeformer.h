#pragma once
// A part that plays frames (the mouth opening and closing): its vertices blend from one frame's
// positions to the next's as the controller's step table says.

#include "fishmodel/PartAnimator.h"

class MorphController;

class MorphDeformer : public PartAnimator {
public:
    MorphDeformer() = default;

    // A morph part is set up from its frames (SetupFrames) only: false.
    bool Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
        const StrongHandle<PartController>& controller, const std::string& name) override;
    // positions holds frameCount frames of equal size; the vertices matching frame 0 (within
    // 0.001) are the part's, each moving through the same place of every frame. The controller is
    // taken when it is a morph controller, else a new one is made; it receives the frames. False
    // when the positions do not split into equal frames or the mesh cannot be read.
    bool SetupFrames(int frameCount, const std::vector<Vector3>& positions, MeshNode& mesh,
        const FaceSorter& sorter, const StrongHandle<PartController>& controller, const std::string& name);
    // Advances the controller; while it moves, blends every vertex between its two frames.
    bool Apply(MeshNode& mesh) override;
    // Morph parts keep their last pose.
    bool Restore(MeshNode& mesh) override { return true; }
    PartAnimator* Clone() const override { return new MorphDeformer(*this); }

private:
    MorphDeformer(const MorphDeformer&) = default;

    // Per vertex of the part, its place within each frame.
    std::shared_ptr<std::vector<uint32_t>> m_places = std::make_shared<std::vector<uint32_t>>();
};
