// A shipped spine fish swimming: the barb read from its package, its skinned mesh bound to its
// frames, its body and animator moving it with a stepped clock, drawn from above by a camera that
// follows its head. Three pictures at three phases of its swim wave: the head stays put in the
// picture while the outline of the tail swings. The pictures go to $TM_RENDER_OUT.

#include "engine/render/CreateModelMaterial.h"
#include "engine/render/Material.h"
#include "fishmodel/MeshAttachVisitor.h"
#include "fishmodel/MeshNodeFactory.h"
#include "fishmodel/ModelAnimator.h"
#include "fishmodel/SpineFishBody.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/SpeciesModel.h"
#include "tests/render/support/InstallDeviceTest.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cmath>
#include <crtrand.h>
#include <memory>

namespace tmtest {
namespace {
namespace fish_swim_render_test {

constexpr UINT kWidth = 240;
constexpr UINT kHeight = 320;
constexpr D3DCOLOR kClear = 0xFF102030;

class FishSwimRenderTest : public InstallDeviceTest {
protected:
    FishSwimRenderTest() : InstallDeviceTest(kWidth, kHeight) { }

    void TearDown() override
    {
        m_animator.reset();
        m_body.reset();
        m_model = SpeciesModel();
        InstallDeviceTest::TearDown();
    }

    // The model set-up's skinned road, for one species.
    void SetUpFish(const std::string& stem)
    {
        ASSERT_TRUE(LoadSpecies(stem, m_model, &m_factory, m_device));
        ASSERT_FALSE(m_model.meshes.empty());
        m_body = std::make_unique<SpineFishBody>(m_model.root);
        m_animator = std::make_unique<ModelAnimator>(std::move(m_model.sets));
        MeshAttachVisitor(m_model.meshes).Run(m_model.root.Get());
        m_animator->SetRootFrame(m_model.root);

        MeshNode& node = *m_model.meshes[0];
        ASSERT_TRUE(node.Skin());
        StrongHandle<Material> material(CreateModelMaterial(
            m_device, reinterpret_cast<const unsigned char*>(&m_model.attributes->block)));
        for (const MaterialRecord& record : node.MaterialRecords()) {
            if (record.textureName.find("-d.") != std::string::npos) {
                EXPECT_GE(
                    material->InitFromMaterial(m_device, record, *m_model.source->GetTextureLoader()), 0);
                break;
            }
        }
        node.SetMaterial(material);
        node.Skin()->BindBones(m_model.root.Get());

        m_body->SetAttributes(m_model.attributes.get());
        RefPtr<AnimationSource> pose;
        m_body->GetNode(pose);
        m_animator->SetMotionSet(pose);
        m_body->SetMatrix(Matrix4());
    }

    // One frame of the fish's life: its behaviour steers straight on.
    void Live()
    {
        m_time.Step(1.0 / 30);
        m_body->Steer(Vector3(0, 0, 1), -1);
        m_body->UpdateAnimation();
        m_animator->Update();
    }

    // The fish from above, following its head: the picture's up along its heading, the point half
    // a body length behind the head in the middle.
    Picture Draw()
    {
        Matrix4 root;
        m_body->GetMatrix(root);
        Skeleton& spine = m_body->GetSkeleton();
        const Vector3 heading = root.Row(2);
        const Vector3 at = spine.Bones()[0].world.Row(3) - heading * (0.55f * spine.Length());
        const D3DXVECTOR3 eye(at.x, at.y + 46.0f, at.z), target(at.x, at.y, at.z),
            up(heading.x, 0, heading.z);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, float(kWidth) / kHeight, 1.0f, 200.0f);
        const float towardsLight[3] = {-0.2f, 0.9f, 0.3f};
        SetCamera(view, projection, towardsLight);

        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
        m_device->BeginScene();
        EXPECT_EQ(m_model.meshes[0]->Draw(m_device), S_OK);
        m_device->EndScene();
        return BackBufferPicture(m_device);
    }

    static bool Drawn(const Picture& picture, UINT x, UINT y)
    {
        return (picture.At(x, y) & 0xFFFFFF) != (kClear & 0xFFFFFF);
    }
    // Pixels drawn in one picture and not the other, in rows [top, bottom).
    static size_t OutlineChange(const Picture& a, const Picture& b, UINT top, UINT bottom, size_t* drawn)
    {
        size_t changed = 0;
        *drawn = 0;
        for (UINT y = top; y < bottom; ++y) {
            for (UINT x = 0; x < kWidth; ++x) {
                *drawn += Drawn(a, x, y) ? 1 : 0;
                changed += Drawn(a, x, y) != Drawn(b, x, y) ? 1 : 0;
            }
        }
        return changed;
    }
    // The mean x of the pixels drawn in rows [top, bottom).
    static double CentreX(const Picture& picture, UINT top, UINT bottom)
    {
        double sum = 0;
        size_t count = 0;
        for (UINT y = top; y < bottom; ++y) {
            for (UINT x = 0; x < kWidth; ++x) {
                if (Drawn(picture, x, y)) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count ? sum / static_cast<double>(count) : 0;
    }
    SceneTime m_time;
    MeshNodeFactory m_factory;
    SpeciesModel m_model;
    std::unique_ptr<SpineFishBody> m_body;
    std::unique_ptr<ModelAnimator> m_animator;
};

TEST_F(FishSwimRenderTest, TheBarbsTailSwingsThroughItsSwimCycle)
{
    srand(1100);
    SetUpFish("KQ1100");
    if (HasFatalFailure())
        return;
    for (int i = 0; i < 60; ++i) // two seconds to get going
        Live();

    // Three pictures a third of a wave apart.
    std::vector<Picture> pictures;
    const SwimWave& wave = m_body->GetSkeleton().Wave();
    for (float phase : {0.0f, 1.0f / 3, 2.0f / 3}) {
        for (int i = 0; i < 120; ++i) {
            const float before = wave.phase;
            Live();
            const float after = wave.phase;
            const bool crossed = phase == 0 ? after < before : (before < phase && after >= phase);
            if (crossed)
                break;
        }
        pictures.push_back(Draw());
        Save(pictures.back(), "fish-swim-" + std::to_string(pictures.size()));
    }

    // The fish lies along the picture, nose up. Between the pictures the tail's outline moves from
    // side to side while the head, which the camera follows, keeps its place.
    UINT first = kHeight, last = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            if (Drawn(pictures[0], x, y)) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    }
    ASSERT_GT(last, first + kHeight / 3);
    const UINT quarter = (last - first) / 4;
    double headSpread = 0, tailSpread = 0;
    for (size_t i = 0; i < 3; ++i) {
        const Picture& a = pictures[i];
        const Picture& b = pictures[(i + 1) % 3];
        size_t tailDrawn = 0;
        const size_t tail = OutlineChange(a, b, last - quarter, last + 1, &tailDrawn);
        EXPECT_GT(tail, tailDrawn / 6) << "pictures " << i << " and " << (i + 1) % 3;
        headSpread = std::max(
            headSpread, std::fabs(CentreX(a, first, first + quarter) - CentreX(b, first, first + quarter)));
        tailSpread = std::max(tailSpread,
            std::fabs(CentreX(a, last - quarter, last + 1) - CentreX(b, last - quarter, last + 1)));
    }
    EXPECT_GT(tailSpread, 3.0);
    EXPECT_GT(tailSpread, 3 * headSpread);
}

} // namespace fish_swim_render_test
} // namespace
} // namespace tmtest
