// Creation, reference counts, loss and Reset.

#include "tests/platform/d3d9/NullDeviceTest.h"

#include <cstring>

namespace tmtest {
namespace {

using platform::d3d9::LiveObjects;
using platform::d3d9::RendererCallCount;
using platform::d3d9::ScheduleDeviceLoss;

using D3d9Lifecycle = NullDeviceTest;

TEST_F(D3d9Lifecycle, CreationChecksFlagsAndParameters)
{
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params = WindowedParameters(64, 64);
    EXPECT_EQ(Create(0, &params, &device), D3DERR_INVALIDCALL); // no vertex processing kind
    // Software vertex processing and a pure device together are refused.
    EXPECT_EQ(Create(D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &params, &device),
        D3DERR_INVALIDCALL);
    params = WindowedParameters(0, 0); // no window to take the size from
    EXPECT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device), D3DERR_INVALIDCALL);
    params = WindowedParameters(64, 64);
    // Multisampling is refused at creation, in line with the single-sample checks on the Direct3D
    // object.
    params.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
    EXPECT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device), D3DERR_INVALIDCALL);

    // Full screen only in a mode the adapter offers.
    D3DDISPLAYMODE desktop;
    m_d3d->GetAdapterDisplayMode(0, &desktop);
    // One pixel wider than the desktop is not among the adapter's modes, so full-screen creation
    // fails; the desktop's own width and refresh rate succeed.
    params = WindowedParameters(desktop.Width + 1, desktop.Height);
    params.Windowed = FALSE;
    EXPECT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device), D3DERR_INVALIDCALL);
    params.BackBufferWidth = desktop.Width;
    params.FullScreen_RefreshRateInHz = desktop.RefreshRate;
    ASSERT_EQ(
        Create(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &params, &device), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, desktop.Width);
    // The full-screen back buffer takes the desktop width and X8R8G8B8.
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    backBuffer->Release();
    // Returns 0 because the back buffer was released first, so this was the last reference.
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(D3d9Lifecycle, EveryObjectHoldsTheDeviceAndAReleasedDeviceReportsWhatLives)
{
    // Only the fixture holds the device at first; each created buffer or texture adds one, giving
    // 3.
    EXPECT_EQ(Count(m_device), 1u);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(
        m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        m_device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(Count(m_device), 3u);
    // Levels 0 asks for a full chain: 16, 8, 4, 2 and 1 make 5 levels.
    EXPECT_EQ(texture->GetLevelCount(), 5u);

    // A level surface holds its texture, not another device reference.
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(2, &level), D3D_OK);
    EXPECT_EQ(Count(texture), 2u);
    EXPECT_EQ(Count(m_device), 3u);
    EXPECT_EQ(level->Release(), 0u);
    EXPECT_EQ(Count(texture), 1u);

    // The back buffer handed out holds the device.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // 3 plus 1 for the back buffer handed out.
    EXPECT_EQ(Count(m_device), 4u);
    EXPECT_EQ(backBuffer->Release(), 0u);

    // Bound but released: gone from the count, still usable through the device.
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // Release reports 0 and the device count drops to 2. Yet the bound texture stays reachable
    // through GetTexture, which adds a reference that its own Release returns to 0.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(Count(m_device), 2u);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound->GetLevelCount(), 5u);
    EXPECT_EQ(bound->Release(), 0u);
    m_device->SetTexture(0, nullptr);

    // Releasing the device while the buffer lives leaves it at 1, and the buffer is named.
    IDirect3DDevice9* device = m_device;
    // Cleared first so that nothing afterwards reaches the released device through m_device.
    m_device = nullptr;
    ::testing::internal::CaptureStderr();
    // 1 is the reference the vertex buffer still holds; the report on stderr gives that count and
    // describes the buffer by its size.
    EXPECT_EQ(device->Release(), 1u);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("device released with 1 live references"), std::string::npos) << report;
    EXPECT_NE(report.find("vertex buffer of 64 bytes"), std::string::npos) << report;
    // LiveObjects gives the same list and adds the pool.
    const std::vector<std::string> live = LiveObjects(device);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0].find("vertex buffer of 64 bytes MANAGED"), std::string::npos) << live[0];
    EXPECT_EQ(buffer->Release(), 0u); // the device goes with it
}

class D3d9Loss : public NullDeviceTest {
protected:
    // One frame clears, draws a pretransformed triangle and presents. It returns Present's result
    // so a loss shows up there; the stride of 16 is four floats of D3DFVF_XYZRHW.
    HRESULT Frame()
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_device->BeginScene();
        const float triangle[3][4] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}};
        m_device->SetFVF(D3DFVF_XYZRHW);
        // Drawing reports success even while the device is lost.
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 16), D3D_OK);
        m_device->EndScene();
        return m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(D3d9Loss, LossAtAFrameThenResetOnceDefaultResourcesAreGone)
{
    IDirect3DVertexBuffer9* dynamic = nullptr;
    // 9600 bytes in the DEFAULT pool, which must be released before Reset can succeed.
    ASSERT_EQ(m_device->CreateVertexBuffer(
                  9600, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_DEFAULT, &dynamic, nullptr),
        D3D_OK);
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(
        m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // 8 bytes is one 4-texel row at 2 bytes a texel of A4R4G4B4; byte 7 is checked again after
    // Reset.
    std::memset(locked.pBits, 0x5A, 8);
    managed->UnlockRect(0);

    // With this schedule the first two frames present and the third reports the loss.
    ScheduleDeviceLoss(m_device, 3, 2);
    EXPECT_EQ(Frame(), D3D_OK);
    EXPECT_EQ(Frame(), D3D_OK);
    EXPECT_EQ(Frame(), D3DERR_DEVICELOST);

    // While lost: calls succeed without drawing, and nothing reaches the renderer.
    const unsigned long long calls = RendererCallCount(m_device);
    EXPECT_EQ(Frame(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS params = m_params;
    // A Reset before the device reports DEVICENOTRESET is refused with DEVICELOST.
    EXPECT_EQ(m_device->Reset(&params), D3DERR_DEVICELOST); // not yet
    // Two checks still report the loss before the level turns to DEVICENOTRESET.
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(Frame(), D3DERR_DEVICELOST);

    // The DEFAULT-pool buffer must go first; the MANAGED texture may stay.
    EXPECT_EQ(m_device->Reset(&params), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(RendererCallCount(m_device), calls);
    EXPECT_EQ(dynamic->Release(), 0u);
    // Only after the DEFAULT buffer is released does Reset succeed and the level return to D3D_OK.
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);

    EXPECT_EQ(Frame(), D3D_OK);
    // Once the device is reset, frames reach the renderer again.
    EXPECT_GT(RendererCallCount(m_device), calls);
    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // MANAGED content survives Reset.
    EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits)[7], 0x5A);
    managed->UnlockRect(0);
    EXPECT_EQ(managed->Release(), 0u);
}

TEST_F(D3d9Loss, ResetIsRefusedWhileTheBackBufferIsHeldAndRestoresDefaults)
{
    IDirect3DSurface9* backBuffer = nullptr;
    // GetRenderTarget hands out the back buffer with a reference. That alone makes Reset fail with
    // INVALIDCALL and leaves the device needing another Reset.
    m_device->GetRenderTarget(0, &backBuffer);
    D3DPRESENT_PARAMETERS params = WindowedParameters(32, 16);
    EXPECT_EQ(m_device->Reset(&params), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    backBuffer->Release();

    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // A successful Reset puts render states back to their defaults, so CULLMODE returns to
    // D3DCULL_CCW. It also sizes the viewport and back buffer to the new 32 by 16.
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    DWORD cull = 0;
    m_device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
    D3DVIEWPORT9 viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 16u);
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    backBuffer->Release();
}

TEST_F(D3d9Lifecycle, SoftwareVertexProcessingFollowsTheCreationKind)
{
    // Switching is refused on the fixture's device but allowed on one created with mixed
    // processing.
    EXPECT_EQ(m_device->SetSoftwareVertexProcessing(TRUE), D3DERR_INVALIDCALL); // a hardware device
    EXPECT_FALSE(m_device->GetSoftwareVertexProcessing());
    IDirect3DDevice9* mixed = nullptr;
    D3DPRESENT_PARAMETERS params = WindowedParameters(16, 16);
    ASSERT_EQ(Create(D3DCREATE_MIXED_VERTEXPROCESSING, &params, &mixed), D3D_OK);
    EXPECT_EQ(mixed->SetSoftwareVertexProcessing(TRUE), D3D_OK);
    EXPECT_TRUE(mixed->GetSoftwareVertexProcessing());
    EXPECT_EQ(mixed->Release(), 0u);
}

} // namespace
} // namespace tmtest
