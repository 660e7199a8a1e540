/*
 * Shared helpers for the offscreen render tests. The fixture creates a Direct3D object and a 64 x
 * 64 A8R8G8B8 offscreen device for each test, and on teardown requires both to fall to zero
 * references. The read-back helpers copy surface rows out of pitch-padded bytes into tightly
 * packed vectors, and ColourNear compares pixels channel by channel within a tolerance. The matrix
 * builders use Direct3D's row-vector layout, and Save writes a PNG only when an output folder is
 * set.
 */
#include "tests/render/d3d9/D3d9RenderTest.h"

#include "platform/d3d9/SurfaceAccess.h"
#include "tests/render/support/PngFile.h"
#include "tests/support/OffscreenDevice.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tmtest {

Picture ReadPicture(IDirect3DSurface9* surface)
{
    Picture picture;
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    std::vector<uint8_t> bytes;
    UINT pitch = 0;
    // On a failed read an empty Picture with width 0 comes back, which Save skips.
    if (!platform::d3d9::ReadSurfacePixels(surface, &bytes, &pitch))
        return picture;
    picture.width = desc.Width;
    picture.height = desc.Height;
    picture.pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
    // Rows are copied one by one because the pitch can exceed width * 4; a 64-wide row has 256
    // bytes of pixels.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&picture.pixels[static_cast<size_t>(y) * desc.Width],
            bytes.data() + static_cast<size_t>(y) * pitch, desc.Width * 4);
    return picture;
}

Picture BackBufferPicture(IDirect3DDevice9* device)
{
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    if (!surface)
        return Picture();
    Picture picture = ReadPicture(surface);
    surface->Release();
    return picture;
}

std::vector<float> ReadFloats(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    std::vector<uint8_t> bytes;
    UINT pitch = 0;
    std::vector<float> values;
    if (!platform::d3d9::ReadSurfacePixels(surface, &bytes, &pitch))
        return values;
    values.resize(static_cast<size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&values[static_cast<size_t>(y) * desc.Width],
            bytes.data() + static_cast<size_t>(y) * pitch, desc.Width * 4);
    return values;
}

::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance, bool alpha)
{
    // Shifts 0, 8 and 16 check blue, green and red, and shift 24 adds alpha when asked. For
    // example, 0xFF102030 against 0xFF122030 with tolerance 1 fails on red, whose difference is 2.
    for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(
                text, sizeof text, "0x%08X is not within %d of 0x%08X", actual, tolerance, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

D3DMATRIX Identity()
{
    return Scaling(1, 1, 1);
}

D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX m = Identity();
    // The translation goes in the fourth row because Direct3D multiplies row vectors by the
    // matrix.
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

D3DMATRIX Scaling(float x, float y, float z)
{
    D3DMATRIX m = {};
    m._11 = x;
    m._22 = y;
    m._33 = z;
    m._44 = 1;
    return m;
}

D3DMATRIX Perspective(float fovY, float aspect, float zNear, float zFar)
{
    // yScale is the cotangent of half the field of view, so 90 degrees gives 1. With w = z from
    // _34, depth maps zNear to 0 and zFar to 1: at zFar, (zFar^2 - zNear*zFar) / (zFar - zNear) /
    // zFar = 1.
    const float yScale = 1.0f / std::tan(fovY / 2);
    D3DMATRIX m = {};
    m._11 = yScale / aspect;
    m._22 = yScale;
    m._33 = zFar / (zFar - zNear);
    m._34 = 1;
    m._43 = -zNear * zFar / (zFar - zNear);
    return m;
}

void D3d9RenderTest::SetUp()
{
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_d3d, nullptr);
    m_params = OffscreenParameters(kWidth, kHeight, D3DFMT_A8R8G8B8);
    ASSERT_EQ(CreateOffscreenDevice(
                  m_d3d, &m_params, &m_device, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED),
        D3D_OK);
}

void D3d9RenderTest::TearDown()
{
    if (m_device) {
        // Every test leaves nothing behind: the device goes with its last reference.
        EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_d3d) {
        EXPECT_EQ(m_d3d->Release(), 0u);
    }
}

Picture D3d9RenderTest::BackBuffer()
{
    return BackBufferPicture(m_device);
}

void D3d9RenderTest::Save(const Picture& picture, const std::string& suffix)
{
    const std::string folder = RenderOutputFolder();
    // Nothing is written without an output folder or for a picture whose read-back failed.
    if (folder.empty() || picture.pixels.empty())
        return;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("d3d9-") + info->test_suite_name() + "-" + info->name();
    // Parameterised test names contain '/', which would otherwise be taken as a folder in the
    // path.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    if (!suffix.empty())
        name += "-" + suffix;
    EXPECT_TRUE(WritePng(folder + "/" + name + ".png", static_cast<int>(picture.width),
        static_cast<int>(picture.height), picture.pixels));
}

IDirect3DTexture9* D3d9RenderTest::MakeTexture(UINT width, UINT height, const std::vector<uint32_t>& texels)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The texels must hold width * height values, top row first. Each row is copied to its place
    // at the locked pitch, which may be wider than width * 4.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
            &texels[static_cast<size_t>(y) * width], width * 4);
    texture->UnlockRect(0);
    return texture;
}

} // namespace tmtest
