// Every shipped species, set up as the world sets up a fish model, swims: a minute of stepped
// frames steered straight on keeps every frame of its model finite, carries it forward and moves
// its tail; and its fins and tail turn about their roots, which stay on the body.

#include "engine/io/PackSource.h"
#include "engine/render/FaceSorter.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/FishPartModel.h"
#include "fishmodel/HingeDeformer.h"
#include "fishmodel/MeshNode.h"
#include "fishmodel/SetUpFishModel.h"
#include "fishmodel/SpineFishBody.h"
#include "fishmodel/VertexPositions.h"
#include "fishmodel/WaveDeformer.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/FishFrames.h"
#include "tests/fishmodel/SpeciesModel.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <crtrand.h>
#include <filesystem>
#include <map>
#include <set>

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

// The stems of the install folder's species.
std::vector<std::string> ShippedStems()
{
    std::vector<std::string> stems;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(SpeciesPackPath("x")).parent_path())) {
        if (entry.path().extension() == ".kmf")
            stems.push_back(entry.path().stem().string());
    }
    std::sort(stems.begin(), stems.end());
    return stems;
}

// The positions of every vertex of the mesh.
std::vector<Vector3> Positions(MeshNode& mesh)
{
    VertexPositions vertices(mesh.Mesh()->Mesh(), D3DLOCK_READONLY);
    std::vector<Vector3> positions;
    for (uint32_t i = 0; vertices.IsOpen() && i < vertices.Count(); ++i)
        positions.push_back(vertices.Get(i));
    return positions;
}

class ShippedSpeciesSwimTest : public NullDeviceTest { };

TEST_F(ShippedSpeciesSwimTest, EverySpeciesSwimsForwardAndMovesItsTail)
{
    const std::vector<std::string> stems = ShippedStems();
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

// A fin or tail turns about where it grows from the body: its root stays on the body while the part
// moves. The root is the three vertices of the part nearest the body's unmoved vertices, and its
// place their mean: a hinge about the root turns them about it, a hinge about any other point (or
// a wave that reaches the root) slides them along the body.
TEST_F(ShippedSpeciesSwimTest, EveryFinAndTailKeepsItsRootOnTheBody)
{
    for (const std::string& stem : ShippedStems()) {
        SCOPED_TRACE(stem);
        SceneTime time;
        srand(7);
        PackSource source(platform::WindowsPath(SpeciesPackPath(stem)).c_str());
        StrongHandle<FishAttributes> attributes;
        StrongHandle<ModelAnimator> animator;
        std::unique_ptr<RigidFishBody> body;
        ModelMeshList meshes;
        ASSERT_TRUE(SetUpFishModel(source, attributes, animator, m_device, body, meshes));
        FishPartModel parts;
        ASSERT_TRUE(parts.SetUp(*attributes, meshes));
        MeshNode& main = *meshes.front();
        const std::vector<Vector3> rest = Positions(main);

        std::set<uint16_t> moved;
        for (const auto& [name, part] : parts.Animators()) {
            for (const PartVertex& v : part->Vertices())
                moved.insert(v.index);
        }
        std::vector<Vector3> still;
        float front = 1e30f, back = -1e30f;
        for (uint16_t index : parts.Sorter().Vertices()) {
            front = std::min(front, rest[index].z);
            back = std::max(back, rest[index].z);
            if (!moved.count(index))
                still.push_back(rest[index]);
        }
        ASSERT_FALSE(still.empty());
        const float length = back - front;

        // The roots of the parts that turn or wave: their three vertices nearest the body.
        std::map<std::string, std::vector<uint16_t>> roots;
        for (const auto& [name, part] : parts.Animators()) {
            if (!dynamic_cast<HingeDeformer*>(part.Get()) && !dynamic_cast<WaveDeformer*>(part.Get()))
                continue;
            std::vector<std::pair<float, uint16_t>> nearest;
            for (const PartVertex& v : part->Vertices()) {
                float gap = 1e30f;
                for (const Vector3& p : still)
                    gap = std::min(gap, Vector3(p - rest[v.index]).Length());
                nearest.push_back({gap, v.index});
            }
            std::sort(nearest.begin(), nearest.end());
            nearest.resize(std::min<size_t>(nearest.size(), 3));
            for (const auto& [gap, index] : nearest)
                roots[name].push_back(index);
        }
        EXPECT_FALSE(roots.empty());

        std::map<std::string, float> slid;
        for (int i = 0; i < 3 * 30; ++i) {
            time.Step(1.0 / 30);
            ASSERT_TRUE(parts.ApplyPartAnimators(main));
            const std::vector<Vector3> now = Positions(main);
            for (const auto& [name, indices] : roots) {
                Vector3 shift(0, 0, 0);
                for (uint16_t index : indices)
                    shift += (now[index] - rest[index]) / static_cast<float>(indices.size());
                slid[name] = std::max(slid[name], shift.Length());
            }
        }
        for (const auto& [name, distance] : slid)
            EXPECT_LT(distance, 0.008f * length) << name;
        animator.Reset();
        meshes.clear();
    }
}

} // namespace
} // namespace tmtest
