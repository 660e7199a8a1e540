// Drawing into textures and copying between targets: the picture keeps its top-left origin.

#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/d3d9/SurfaceAccess.h"
#include "platform/d3d9/gl/DriverRoom.h"
#include "tests/render/d3d9/D3d9RenderTest.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/OffscreenDevice.h"
#include "tests/support/Process.h"

#include <chrono>
#include <functional>
#include <thread>

namespace tmtest {
namespace {

class D3d9RenderTarget : public D3d9RenderTest {
protected:
    void SetUp() override
    {
        D3d9RenderTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        ASSERT_EQ(m_device->CreateTexture(
                      32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_target, nullptr),
            D3D_OK);
        m_target->GetSurfaceLevel(0, &m_targetSurface);
        m_device->GetRenderTarget(0, &m_backBuffer);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    void TearDown() override
    {
        m_backBuffer->Release();
        m_targetSurface->Release();
        m_target->Release();
        D3d9RenderTest::TearDown();
    }
    // Draws a red block into the top-left quarter of the target texture.
    void PaintTarget()
    {
        ASSERT_EQ(m_device->SetRenderTarget(0, m_targetSurface), D3D_OK);
        D3DVIEWPORT9 viewport;
        m_device->GetViewport(&viewport);
        EXPECT_EQ(viewport.Width, 32u); // setting target 0 makes the viewport the whole target
        EXPECT_EQ(viewport.Height, 32u);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000040, 1.0f, 0);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        const ScreenVertex quad[4]
            = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0, 0}, {15.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                {-0.5f, 15.5f, 0.5f, 1, 0xFFFF0000, 0, 0}, {15.5f, 15.5f, 0.5f, 1, 0xFFFF0000, 0, 0}};
        m_device->SetFVF(kScreenFvf);
        m_device->BeginScene();
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
        m_device->EndScene();
        ASSERT_EQ(m_device->SetRenderTarget(0, m_backBuffer), D3D_OK);
    }

    IDirect3DTexture9* m_target = nullptr;
    IDirect3DSurface9* m_targetSurface = nullptr;
    IDirect3DSurface9* m_backBuffer = nullptr;
};

TEST_F(D3d9RenderTarget, TextureDrawnIntoIsSampledTheRightWayUp)
{
    PaintTarget();
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->SetTexture(0, m_target);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    const ScreenVertex quad[4]
        = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {63.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
            {-0.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1}, {63.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    m_device->BeginScene();
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
    Picture picture = BackBuffer();
    Save(picture);
    EXPECT_EQ(picture.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(picture.At(31, 31), 0xFFFF0000u);
    EXPECT_EQ(picture.At(32, 31), 0xFF000040u);
    EXPECT_EQ(picture.At(31, 32), 0xFF000040u);
    EXPECT_EQ(picture.At(63, 63), 0xFF000040u);
}

TEST_F(D3d9RenderTarget, StretchRectScalesAndCopiesParts)
{
    PaintTarget();
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The whole target shrunk into 16 x 16 at (40, 40), and its red corner copied 1:1 to (0, 48).
    const RECT shrunk = {40, 40, 56, 56};
    ASSERT_EQ(m_device->StretchRect(m_targetSurface, nullptr, m_backBuffer, &shrunk, D3DTEXF_POINT), D3D_OK);
    const RECT corner = {0, 0, 16, 16};
    const RECT place = {0, 48, 16, 64};
    ASSERT_EQ(m_device->StretchRect(m_targetSurface, &corner, m_backBuffer, &place, D3DTEXF_NONE), D3D_OK);
    Picture picture = BackBuffer();
    Save(picture);
    EXPECT_EQ(picture.At(40, 40), 0xFFFF0000u);
    EXPECT_EQ(picture.At(47, 47), 0xFFFF0000u);
    EXPECT_EQ(picture.At(48, 48), 0xFF000040u);
    EXPECT_EQ(picture.At(39, 40), 0xFF000000u);
    EXPECT_EQ(picture.At(0, 48), 0xFFFF0000u);
    EXPECT_EQ(picture.At(15, 63), 0xFFFF0000u);
    EXPECT_EQ(picture.At(16, 63), 0xFF000000u);
}

TEST_F(D3d9RenderTarget, RefusesWhatCannotBeCopiedOrTargeted)
{
    IDirect3DTexture9* managed = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    IDirect3DSurface9* level = nullptr;
    managed->GetSurfaceLevel(0, &level);
    EXPECT_EQ(m_device->StretchRect(level, nullptr, m_backBuffer, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderTarget(0, level), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    const RECT outside = {0, 0, 33, 33};
    EXPECT_EQ(m_device->StretchRect(m_targetSurface, &outside, m_backBuffer, nullptr, D3DTEXF_NONE),
        D3DERR_INVALIDCALL);
    // A target cannot be locked; its pixels are read by the layer only.
    D3DLOCKED_RECT locked;
    EXPECT_EQ(m_targetSurface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    level->Release();
    managed->Release();
}

} // namespace
} // namespace tmtest

namespace tmtest {
namespace {

class D3d9Present : public D3d9RenderTest, public ::testing::WithParamInterface<bool> { };

TEST_P(D3d9Present, ShowsTheBackBufferInItsWindowArea)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    const D3DRECT corner = {0, 0, 8, 4};
    m_device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // A child window's area inside its top-level window: 64 x 64 at (20, 10) of 100 x 80.
    const RECT area = {20, 10, 84, 74};
    std::vector<DWORD> shown;
    if (!platform::d3d9::PresentIntoTestWindow(m_device, 100, 80, area, GetParam(), &shown))
        GTEST_SKIP() << "no native window can be made here";
    ASSERT_EQ(shown.size(), 100u * 80u);
    Save(Picture {100, 80, std::vector<uint32_t>(shown.begin(), shown.end())}, GetParam() ? "gl" : "memory");
    auto at = [&shown](int x, int y) { return shown[static_cast<size_t>(y) * 100 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(20, 10), 0xFF0000u); // the back buffer's top-left corner
    EXPECT_EQ(at(27, 13), 0xFF0000u);
    EXPECT_EQ(at(28, 13), 0x00FF00u);
    EXPECT_EQ(at(83, 73), 0x00FF00u);
    EXPECT_EQ(at(19, 10), 0x000000u); // outside the area
    EXPECT_EQ(at(84, 73), 0x000000u);
    EXPECT_EQ(at(50, 74), 0x000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, D3d9Present, ::testing::Values(true, false), [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "GlWindow" : "PlainWindow");
    });

} // namespace
} // namespace tmtest

namespace tmtest {
namespace {

// What CheckDeviceFormat offers as a target can be drawn into: cleared to white and read back.
TEST_F(D3d9RenderTest, EveryOfferedTargetFormatCanBeDrawnInto)
{
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
        D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A2B10G10R10, D3DFMT_A2R10G10B10, D3DFMT_A16B16G16R16,
        D3DFMT_G16R16, D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F,
        D3DFMT_A32B32G32R32F, D3DFMT_L8, D3DFMT_DXT1};
    IDirect3DSurface9* backBuffer = nullptr;
    m_device->GetRenderTarget(0, &backBuffer);
    int offered = 0;
    for (D3DFORMAT format : formats) {
        if (m_d3d->CheckDeviceFormat(
                0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format)
            != D3D_OK)
            continue;
        ++offered;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(
                      8, 8, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture, nullptr),
            D3D_OK)
            << format;
        IDirect3DSurface9* surface = nullptr;
        texture->GetSurfaceLevel(0, &surface);
        ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
        ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), D3D_OK);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
        std::vector<uint8_t> pixels;
        UINT pitch = 0;
        ASSERT_TRUE(platform::d3d9::ReadSurfacePixels(surface, &pixels, &pitch)) << format;
        EXPECT_NE(pixels[0] | pixels[1] | pixels[2] | pixels[3], 0) << format;
        m_device->SetRenderTarget(0, backBuffer);
        surface->Release();
        texture->Release();
    }
    EXPECT_GE(offered, 10);
    backBuffer->Release();
}

// A target the renderer cannot give its memory to fails its creation, leaving nothing behind,
// instead of being made and drawn into without a complete framebuffer; once the memory is back the
// same target is made and takes a clear. Memory runs out for real (a lowered address-space limit),
// so this runs in a copy of the program of its own (TargetsWithoutMemory below). The limit leaves
// the renderer its reserve (kDriverRoom) and each target needs more than is left beyond it.
TEST_F(D3d9RenderTest, DISABLED_TargetsWithoutMemoryFailTheirCreation)
{
    struct TargetCase {
        const char* what;
        std::function<HRESULT(IUnknown** made, IDirect3DSurface9** colour)> create;
    };
    const TargetCase cases[] = {
        {"render-target texture",
            [this](IUnknown** made, IDirect3DSurface9** colour) {
                IDirect3DTexture9* texture = nullptr;
                const HRESULT hr = m_device->CreateTexture(4096, 2048, 1, D3DUSAGE_RENDERTARGET,
                    D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT, &texture, nullptr);
                if (texture)
                    texture->GetSurfaceLevel(0, colour);
                *made = texture;
                return hr;
            }},
        {"depth-stencil surface",
            [this](IUnknown** made, IDirect3DSurface9**) {
                IDirect3DSurface9* surface = nullptr;
                const HRESULT hr = m_device->CreateDepthStencilSurface(
                    8192, 4096, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr);
                *made = surface;
                return hr;
            }},
        {"back buffer and depth buffer of a Reset",
            [this](IUnknown**, IDirect3DSurface9** colour) {
                D3DPRESENT_PARAMETERS large = OffscreenParameters(8192, 4096, D3DFMT_A8R8G8B8);
                const HRESULT hr = m_device->Reset(&large);
                // Whatever it gave, the device goes back to its own size.
                EXPECT_EQ(m_device->Reset(&m_params), D3D_OK);
                if (SUCCEEDED(hr))
                    m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, colour);
                return hr;
            }},
    };
    for (const TargetCase& c : cases) {
        IUnknown* made = nullptr;
        IDirect3DSurface9* colour = nullptr;
        HRESULT hr;
        {
            AddressSpaceLimit limit(platform::d3d9::kDriverRoom + (16 << 20));
            hr = c.create(&made, &colour);
        }
        EXPECT_EQ(hr, D3DERR_OUTOFVIDEOMEMORY) << c.what;
        EXPECT_EQ(made, nullptr) << c.what;
        EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty()) << c.what;
        if (made)
            made->Release();
        ASSERT_EQ(c.create(&made, &colour), D3D_OK) << c.what;
        if (colour) {
            m_device->SetRenderTarget(0, colour);
            m_device->SetDepthStencilSurface(nullptr);
            EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3060FF, 1.0f, 0), D3D_OK);
            std::vector<uint8_t> pixels;
            UINT pitch = 0;
            ASSERT_TRUE(platform::d3d9::ReadSurfacePixels(colour, &pixels, &pitch)) << c.what;
            EXPECT_NE(pixels[0] | pixels[1] | pixels[2] | pixels[3], 0) << c.what;
            IDirect3DSurface9* backBuffer = nullptr;
            m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
            m_device->SetRenderTarget(0, backBuffer);
            backBuffer->Release();
            colour->Release();
        }
        if (made)
            made->Release();
    }
}

// Under an address-space limit the OpenGL driver ends the program when an allocation of its own
// fails, so the device keeps it a reserve: with less than that left, objects the renderer would
// hold are not made, and the next clear or draw loses the device for good, handing the renderer
// nothing more. Its Reset then says why, even once memory is back. (A child of its own, as above.)
TEST_F(D3d9RenderTest, DISABLED_ADeviceShortOfTheRenderersReserveMakesNothingNewAndIsLostForGood)
{
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DSurface9* depth = nullptr;
    {
        AddressSpaceLimit limit(platform::d3d9::kDriverRoom / 2);
        // The device looks at the room left every few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(m_device->CreateTexture(
                      64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(m_device->CreateVertexBuffer(256, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(m_device->CreateDepthStencilSurface(
                      64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
        // What lives in memory only is still made.
        EXPECT_EQ(m_device->CreateVertexBuffer(256, 0, 0, D3DPOOL_SYSTEMMEM, &buffer, nullptr), D3D_OK);

        const unsigned long long calls = platform::d3d9::RendererCallCount(m_device);
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3060FF, 1.0f, 0), D3D_OK);
        EXPECT_EQ(platform::d3d9::RendererCallCount(m_device), calls);
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    }
    EXPECT_EQ(m_device->Reset(&m_params), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    if (buffer)
        buffer->Release();
}

TEST(D3d9RenderTargetMemory, ADeviceShortOfTheRenderersReserveIsLostForGood)
{
    if (!kCanRunOutOfMemory)
        GTEST_SKIP() << "memory cannot be made to run out under AddressSanitizer";
    const pid_t child = SpawnSelf(
        "D3d9RenderTest.DISABLED_ADeviceShortOfTheRenderersReserveMakesNothingNewAndIsLostForGood");
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForExit(child, 120000), 0);
}

TEST(D3d9RenderTargetMemory, TargetsWithoutMemory)
{
    if (!kCanRunOutOfMemory)
        GTEST_SKIP() << "memory cannot be made to run out under AddressSanitizer";
    const pid_t child = SpawnSelf("D3d9RenderTest.DISABLED_TargetsWithoutMemoryFailTheirCreation");
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForExit(child, 120000), 0);
}

} // namespace
} // namespace tmtest
