// Bubbles drawn for real: a grid of them in front of the camera, 128 (one full window of the
// vertex buffer) and 300 (two full windows and 44 quads in the third), each seen where it stands,
// as the bubble strip's frame on black. The pictures go to $TM_RENDER_OUT.

#include "aquarium/BubbleEmitter.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SceneCamera.h"
#include "engine/render/DeviceEventHub.h"
#include "tests/render/d3d9/D3d9RenderTest.h"
#include "tests/render/scene/SceneLevelTest.h"
#include "tests/support/OffscreenDevice.h"

#include <d3dx9.h>

#include <algorithm>
#include <string>

namespace tmtest {
namespace {
namespace bubble_render_test {

// Draws bubbles through the emitter on an offscreen 320x240 Direct3D 9 device and checks each one
// in the saved back buffer. SetUp builds the device and raises the hub's create and reset events
// before asserting that the shared emitter has its texture and buffers. Draw queues bubbles at
// grid spots, renders one frame on black and returns the picture. Brightest projects the same spot
// with the same camera to find where to look, and TearDown raises the lost and destroyed events
// before releasing the device.
constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;
constexpr int kColumns = 20;
constexpr int kRows = 15;

class BubbleRender : public SceneLevelTest {
protected:
    void SetUp() override
    {
        SceneLevelTest::SetUp();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS params = OffscreenParameters(kWidth, kHeight);
        ASSERT_EQ(CreateOffscreenDevice(m_d3d, &params, &m_device), D3D_OK);
        OceanWorld::RegisterCaches();
        // The emitter is a shared instance, so it is cleared here to drop bubbles left by earlier
        // tests.
        m_emitter.Clear();
        DeviceEventHub& hub = DeviceEventHub::Instance();
        hub.DeviceCreated(m_device);
        hub.DeviceReset(m_device, &hub.BackBufferDesc());
        // These asserts sit after DeviceCreated and DeviceReset because the texture and buffers
        // must exist once the hub has sent those events.
        ASSERT_NE(m_emitter.Texture(), nullptr);
        ASSERT_TRUE(m_emitter.HasBuffers());
        // The aspect matches the back buffer, so the projection used by Brightest lines up with
        // the drawn picture.
        m_camera.SetAspect(static_cast<float>(kWidth) / kHeight);
    }
    void TearDown() override
    {
        m_emitter.Clear();
        if (m_device) {
            DeviceEventHub::Instance().DeviceLost();
            DeviceEventHub::Instance().DeviceDestroyed();
            // A count of 0 requires every device resource to have been freed by the lost and
            // destroyed events above.
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        SceneLevelTest::TearDown();
    }

    // The cell of bubble i on the grid, and the point it stands at 100 ahead.
    static Vector3 Spot(int i)
    {
        // For example, i = 21 gives column 1, row 1, so the point is (-42.5, 30, 100); the grid
        // spans x from -47.5 to 47.5 and y from 35 to -35 in steps of 5.
        const int column = i % kColumns, row = i / kColumns;
        return Vector3(
            (static_cast<float>(column) - 9.5f) * 5.0f, (7.0f - static_cast<float>(row)) * 5.0f, 100.0f);
    }

    Picture Draw(int count)
    {
        for (int i = 0; i < count; ++i) {
            BubbleParticle bubble;
            bubble.position = Spot(i);
            bubble.size = 2.0f;
            bubble.life = 0.5f;
            m_emitter.Emit(bubble);
        }
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        // Colour and depth are cleared to black and 1, so any cell without a bubble reads 0 in
        // every channel.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->SetTransform(D3DTS_WORLD, &Matrix4::Identity());
        m_device->SetTransform(D3DTS_VIEW, &m_camera.GetView());
        m_device->SetTransform(D3DTS_PROJECTION, &m_camera.GetProjection());
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        EXPECT_EQ(m_emitter.Render(m_device, m_camera), D3D_OK);
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        return BackBufferPicture(m_device);
    }
    // The brightest channel within the bubble's quad.
    int Brightest(const Picture& picture, int i)
    {
        // D3DXVec3TransformCoord divides by w, giving normalised coordinates; a spot at (0, 0)
        // maps to pixel (160, 120), with y flipped because rows grow downward.
        Matrix4 viewProjection = m_camera.GetView() * m_camera.GetProjection();
        const Vector3 spot = Spot(i);
        Vector3 ndc;
        D3DXVec3TransformCoord(&ndc, &spot, &viewProjection);
        const int cx = static_cast<int>((ndc.x + 1) * 0.5f * kWidth);
        const int cy = static_cast<int>((1 - ndc.y) * 0.5f * kHeight);
        int brightest = 0;
        // The 9x9 window around the centre is clamped to the picture's edges.
        for (int y = std::max(cy - 4, 0); y <= std::min(cy + 4, static_cast<int>(kHeight) - 1); ++y) {
            for (int x = std::max(cx - 4, 0); x <= std::min(cx + 4, static_cast<int>(kWidth) - 1); ++x) {
                const uint32_t p = picture.At(static_cast<UINT>(x), static_cast<UINT>(y));
                // Only the three colour bytes count, and the top byte is ignored.
                brightest = std::max({brightest, static_cast<int>((p >> 16) & 0xFF),
                    static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)});
            }
        }
        return brightest;
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    BubbleEmitter& m_emitter = BubbleEmitter::Instance();
    SceneCamera m_camera;
};

TEST_P(BubbleRender, EveryBubbleIsDrawnWhereItStandsBatchAfterBatch)
{
    for (int count : {128, 300}) {
        // Clearing before each count keeps the 300 pass from also holding the 128 bubbles drawn
        // before it.
        m_emitter.Clear();
        const Picture picture = Draw(count);
        Save(picture, "bubbles-", std::to_string(count));
        // Every grid cell is checked on both passes, so a quad drawn in a cell past count fails
        // the test.
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int brightest = Brightest(picture, i);
            if (i < count)
                EXPECT_GT(brightest, 60) << "bubble " << i << " of " << count;
            else
                EXPECT_EQ(brightest, 0) << "no bubble " << i << " of " << count;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Device, BubbleRender, ::testing::Values(LevelCase {2, nullptr}), LevelName);

} // namespace bubble_render_test
} // namespace
} // namespace tmtest
