// Device loss with every pass live: a tank of one fish of each pass (and one plain fish) is drawn
// frame after frame, the device is lost at frame k, the world lets go of every default-pool
// target so that the device can be reset, makes them again, and the frames after the reset are
// the frames before it.

#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/ShadowDepthTargets.h"
#include "engine/render/ShadowLayerTargets.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/render/support/PassWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tmtest {
namespace {
namespace pass_device_loss_render_test {

constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;

const char* const kTank[] = {"fish\\KQ1100.kmf", "fish\\KQ1900.kmf", "fish\\KQ4600.kmf", "fish\\KQ5700.kmf",
    "fish\\KQ6800.kmf", "fish\\KQ7900.kmf", "fish\\KQ8900.kmf"};

class PassDeviceLoss : public ::testing::TestWithParam<UINT> { };

TEST_P(PassDeviceLoss, EveryPassLetsGoOfItsTargetsAndDrawsAgainAfterTheReset)
{
    const UINT lossAt = GetParam();
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth, kHeight));
    IDirect3DDevice9* device = world.Device();
    // The fish in a column, nose to the left, as seen from the side.
    float top = 0;
    float reach = 0;
    std::vector<float> middles;
    for (const char* path : kTank) {
        StrongHandle<Fish> fish = world.AddFish(path);
        ASSERT_TRUE(fish) << path;
        const BoundingBox bounds = *fish->GetBounds();
        Matrix4 place;
        place.SetRow(3, Vector3(0, top - bounds.max.y, -bounds.Centre().z));
        fish->SetMatrix(place);
        middles.push_back(top - (bounds.max.y - bounds.min.y) * 0.5f);
        top -= (bounds.max.y - bounds.min.y) * 1.1f;
        reach = std::max(reach, bounds.max.z - bounds.min.z);
    }
    const float height = -top;
    SceneCamera camera;
    camera.SetAspect(float(kWidth) / kHeight);
    camera.SetNearPlane(1.0f);
    camera.SetFarPlane(5000.0f);
    const float distance = std::max(height, reach / camera.GetAspect()) * 1.3f;
    camera.LookAt(Vector3(-distance, top * 0.5f, 0), Vector3(0, top * 0.5f, 0), Vector3(0, 1, 0));

    PassWorld::SetSceneTime(3.0);
    world.BeginFrame(camera);
    world.EndFrame();
    const Picture water = BackBufferPicture(device);
    world.DrawFrame(camera);
    const Picture first = BackBufferPicture(device);
    SavePicture(first, "passes-loss-before.png");
    // Every fish is drawn where it is, away from the world's origin: the rows through its middle
    // show it.
    const Matrix4 viewProjection = camera.GetView() * camera.GetProjection();
    for (size_t i = 0; i < middles.size(); ++i) {
        Vector3 middle(0, middles[i], 0);
        const D3DXVECTOR4 clip(middle.x, middle.y, middle.z, 1.0f);
        D3DXVECTOR4 projected;
        D3DXVec4Transform(&projected, &clip, &viewProjection);
        const UINT row = static_cast<UINT>((1.0f - projected.y / projected.w) * 0.5f * kHeight);
        size_t shown = 0;
        for (UINT y = row - 1; y <= row + 1; ++y)
            for (UINT x = 0; x < kWidth; ++x)
                shown += ColourNear(first.At(x, y), water.At(x, y), 10) ? 0 : 1;
        EXPECT_GT(shown, 30u) << kTank[i];
    }
    platform::d3d9::ScheduleDeviceLoss(device, lossAt);
    bool lost = false;
    for (UINT frame = 1; frame <= lossAt + 2; ++frame) {
        const HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
        if (presented == D3DERR_DEVICELOST) {
            EXPECT_EQ(frame, lossAt);
            lost = true;
            // Every pass's targets are gone with the loss, so the reset is not refused.
            ASSERT_EQ(world.Recover(), D3D_OK);
            EXPECT_TRUE(ShadowLayerTargets::Instance().Complete());
            EXPECT_TRUE(ShadowDepthTargets::Instance().Complete());
            EXPECT_TRUE(FishTargetPair::Instance().First());
            EXPECT_TRUE(RenderTargetPair::Instance().Second());
        } else {
            EXPECT_EQ(presented, D3D_OK);
        }
        world.DrawFrame(camera);
    }
    ASSERT_TRUE(lost);
    const Picture after = BackBufferPicture(device);
    SavePicture(after, "passes-loss-after.png");
    size_t differing = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i)
        differing += ColourNear(first.pixels[i], after.pixels[i], 3) ? 0 : 1;
    EXPECT_LT(differing, first.pixels.size() / 500);
    size_t drawn = 0;
    for (uint32_t p : after.pixels)
        drawn += ColourNear(p, kPassWater, 40) ? 0 : 1;
    EXPECT_GT(drawn, after.pixels.size() / 10);
}

INSTANTIATE_TEST_SUITE_P(AtFrame, PassDeviceLoss, ::testing::Values(1u, 3u));

} // namespace pass_device_loss_render_test
} // namespace
} // namespace tmtest
