// Every shipped species, set up as the world sets up a fish model, swims: a minute of stepped
// frames steered straight on keeps every frame of its model finite, carries it forward and moves
// its tail.

#include "engine/io/PackSource.h"
#include "fishmodel/SetUpFishModel.h"
#include "fishmodel/SpineFishBody.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/FishFrames.h"
#include "tests/fishmodel/SpeciesModel.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <crtrand.h>
#include <filesystem>

namespace tmtest {
namespace {

bool AllFinite(SceneFrame* frame)
{
    for (; frame; frame = frame->NextSibling()) {
        const Matrix4& m = frame->CombinedMatrix();
        for (int i = 0; i < 16; ++i) {
            if (!std::isfinite(m.m[i / 4][i % 4]))
                return false;
        }
        if (!AllFinite(frame->FirstChild()))
            return false;
    }
    return true;
}

// The frame of the model furthest back along z at rest: its tail.
SceneFrame* Tail(SceneFrame* frame, SceneFrame* best = nullptr)
{
    for (; frame; frame = frame->NextSibling()) {
        if (!best || frame->CombinedMatrix()._43 < best->CombinedMatrix()._43)
            best = frame;
        best = Tail(frame->FirstChild(), best);
    }
    return best;
}

class ShippedSpeciesSwimTest : public NullDeviceTest { };

TEST_F(ShippedSpeciesSwimTest, EverySpeciesSwimsForwardAndMovesItsTail)
{
    std::vector<std::string> stems;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(SpeciesPackPath("x")).parent_path())) {
        if (entry.path().extension() == ".kmf")
            stems.push_back(entry.path().stem().string());
    }
    ASSERT_GE(stems.size(), 11u);
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        SceneTime time;
        srand(7);
        PackSource source(platform::WindowsPath(SpeciesPackPath(stem)).c_str());
        StrongHandle<FishAttributes> attributes;
        StrongHandle<ModelAnimator> animator;
        std::unique_ptr<RigidFishBody> body;
        ModelMeshList meshes;
        ASSERT_TRUE(SetUpFishModel(source, attributes, animator, m_device, body, meshes));
        RefPtr<AnimationSource> pose;
        body->GetNode(pose);
        animator->SetMotionSet(pose);
        body->SetMatrix(Matrix4());
        SceneFrame* root = animator->RootFrame().Get();
        ASSERT_NE(root, nullptr);
        animator->Update();
        SceneFrame* tail = Tail(root);
        ASSERT_NE(tail, nullptr);

        Matrix4 start;
        body->GetMatrix(start);
        float tailTravel = 0;
        Vector3 lastTail;
        for (int i = 0; i < 30 * 20; ++i) {
            time.Step(1.0 / 30);
            body->Steer(Vector3(0, 0, 1), -1);
            body->UpdateAnimation();
            animator->Update();
            // How far the tail moves against the root, frame to frame.
            Matrix4 rootInverse;
            root->CombinedMatrix().GetInverse(rootInverse);
            Vector3 local;
            TransformPoint(local, tail->CombinedMatrix().Row(3), rootInverse);
            if (i > 0)
                tailTravel += Vector3(local - lastTail).Length();
            lastTail = local;
        }
        EXPECT_TRUE(AllFinite(root));
        Matrix4 end;
        body->GetMatrix(end);
        const float length = dynamic_cast<SpineFishBody*>(body.get())
            ? static_cast<SpineFishBody*>(body.get())->GetSkeleton().Length()
            : body->Node().size;
        EXPECT_GT(Vector3(end.Row(3) - start.Row(3)).Length(), 0.5f * length);
        EXPECT_GT(tailTravel, 0.05f * length);
        animator.Reset();
        meshes.clear();
    }
}

} // namespace
} // namespace tmtest
