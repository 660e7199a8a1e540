// The whole scene drawn through the scene director on a real device, at every shader level, from a
// fixed camera with a fixed seed: the director's own device hooks, frame and render set-up, with the
// install folder's effects and scenery. Checked by regions, not pixels: the sand lies lit and warm
// below, the surface shines above, the water between fades into the water colour, and where there
// are pixel shaders the haze pass lays its light over the open water and the caustics move on the
// floor within half a second. The pictures go to $TM_RENDER_OUT.

#include "aquarium/OceanScene.h"
#include "engine/io/SceneClock.h"
#include "engine/render/EffectManager.h"
#include "platform/win32/ClockControl.h"
#include "tests/render/scene/PictureRegions.h"
#include "tests/render/scene/SceneLevelTest.h"
#include "tests/support/OffscreenDevice.h"

#include <crtrand.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace tmtest {
namespace {
namespace ocean_scene_render_test {

constexpr UINT kWidth = 480;
constexpr UINT kHeight = 270;
constexpr unsigned kSeed = 20240611;
// The settings' default water colour, as the saver hands it over.
constexpr D3DCOLOR kWaterColour = 0xFF28644E;

// The largest difference of any channel from one colour within an area.
int LargestFrom(const Picture& p, const Region& area, D3DCOLOR colour)
{
    int largest = 0;
    for (UINT y = area.top; y < area.bottom; ++y) {
        for (UINT x = area.left; x < area.right; ++x) {
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest,
                    std::abs(static_cast<int>((p.At(x, y) >> shift) & 0xFF)
                        - static_cast<int>((colour >> shift) & 0xFF)));
        }
    }
    return largest;
}

class OceanSceneRender : public SceneLevelTest {
protected:
    void SetUp() override
    {
        SceneLevelTest::SetUp();
        if (HasFatalFailure())
            return;

        m_scene = std::make_unique<OceanScene>();
        srand(kSeed);

        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS params = OffscreenParameters(kWidth, kHeight, D3DFMT_A8R8G8B8);
        ASSERT_EQ(CreateOffscreenDevice(m_d3d, &params, &m_device), D3D_OK);
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(m_device->GetRenderTarget(0, &target), D3D_OK);
        D3DSURFACE_DESC desc = {};
        target->GetDesc(&desc);
        target->Release();

        // As the saver runs it: creation, the first reset, its water colour.
        m_scene->OnCreateDevice(m_device, desc, 2);
        m_scene->SetWaterColour(kWaterColour);
        m_scene->OnResetDevice(m_device, desc);
        ASSERT_EQ(EffectManager::Instance().EffectLevel, GetParam().level);
    }
    void TearDown() override
    {
        if (m_scene && m_device) {
            m_scene->OnLostDevice();
            m_scene->OnDestroyDevice();
        }
        m_scene.reset();
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        SceneLevelTest::TearDown();
    }

    // The fixed camera: 260 below the surface, looking along +z and a little down over the water
    // at a low plateau of the floor about 900 ahead; the surface fills the top rows, the sand the
    // bottom rows, the open water lies between.
    static Matrix4 CameraPlacement()
    {
        const float pitch = -0.13f;
        Matrix4 m;
        m.SetOrientation(Vector3(0, std::sin(pitch), std::cos(pitch)), Vector3(0, 1, 0), true);
        m.SetRow(3, Vector3(750, -260, 800));
        return m;
    }

    // One frame 1/30 s after the last, as the saver draws it; the camera stays where it is put.
    Picture Frame()
    {
        platform::AdvanceClock(33333333ull);
        m_scene->Camera().SetPlacement(CameraPlacement());
        m_scene->Update();
        m_scene->Camera().SetPlacement(CameraPlacement());
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        m_scene->Render(m_device);
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        return BackBufferPicture(m_device);
    }
    void Save(const Picture& picture, const std::string& view)
    {
        SceneLevelTest::Save(picture, "ocean-scene-level", view);
    }

    std::unique_ptr<OceanScene> m_scene;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

const Region kNearSurface = {0, 0, kWidth, 8};
const Region kFarSurface = {0, 32, kWidth, 40};
const Region kOpenWater = {0, 70, kWidth, 200};
const Region kSand = {0, 252, kWidth, kHeight};

TEST_P(OceanSceneRender, SandSurfaceAndFogEachLeaveTheirMarkAndTheCausticsMove)
{
    const int level = GetParam().level;
    // Let the frame step settle as in a running program.
    Picture frame;
    for (int i = 0; i < 4; ++i)
        frame = Frame();
    Save(frame, "frame");
    ASSERT_EQ(frame.width, kWidth);

    // The sand: lit, warm, far from the water colour.
    const Average sand = Mean(frame, kSand);
    EXPECT_GT(Distance(sand, kWaterColour), 30.0) << level;
    EXPECT_GT(sand.r, ((kWaterColour >> 16) & 0xFF) + 25.0) << level;
    // The surface overhead: brighter and bluer than the open water below it.
    const Average surface = Mean(frame, kNearSurface), open = Mean(frame, kOpenWater);
    EXPECT_GT(surface.Luminance(), open.Luminance() + 5.0) << level;
    EXPECT_GT(surface.b, open.b + 10.0) << level;
    // The fog: the surface fades into the water colour with distance, and the open water between
    // is the water colour; where there are pixel shaders the haze pass lays its light over it.
    EXPECT_LT(Distance(Mean(frame, kFarSurface), kWaterColour) + 8.0, Distance(surface, kWaterColour))
        << level;
    EXPECT_LT(Distance(open, kWaterColour), 15.0) << level;
    if (level > 0) {
        EXPECT_GE(LargestFrom(frame, kOpenWater, kWaterColour), 4) << level;
    } else {
        EXPECT_EQ(LargestFrom(frame, kOpenWater, kWaterColour), 0);
    }

    // Half a second later (15 frames at 30 a second) the caustics on the sand have moved on, where
    // there are shaders to draw them.
    Picture later;
    for (int i = 0; i < 15; ++i)
        later = Frame();
    Save(later, "half-a-second-later");
    double moved = 0;
    int largest = 0;
    Difference(frame, later, kSand, &moved, &largest);
    if (level > 0) {
        EXPECT_GT(moved, 1.0);
        EXPECT_GT(largest, 10);
    } else {
        EXPECT_EQ(largest, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, OceanSceneRender, EveryLevel(), LevelName);

} // namespace ocean_scene_render_test
} // namespace
} // namespace tmtest
