// Windows cursors as Direct3D cursor images: colour and monochrome cursors, the mask, the hot spot
// and the mark laid over the device cursor.

#include "services/CursorSurface.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <vector>

namespace tmtest {
namespace {

// The fixture publishes the null device in g_PublishedDevice for each test. It is cleared again
// before the device goes, so no later test sees a stale pointer.
class CursorSurfaceTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        g_PublishedDevice = m_device;
    }
    void TearDown() override
    {
        g_PublishedDevice = nullptr;
        NullDeviceTest::TearDown();
    }

    // The surface's 0xAARRGGBB pixels, top row first.
    static std::vector<DWORD> Pixels(IDirect3DSurface9* surface, UINT* width, UINT* height)
    {
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        *width = desc.Width;
        *height = desc.Height;
        // If the lock fails, the vector keeps its size but holds only zeros.
        std::vector<DWORD> pixels(desc.Width * desc.Height);
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT x = 0; x < desc.Width; ++x)
                    pixels[y * desc.Width + x] = reinterpret_cast<const DWORD*>(
                        static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
            surface->UnlockRect();
        }
        return pixels;
    }
};

TEST_F(CursorSurfaceTest, TheDeviceCursorIsTheClassCursorWithItsMark)
{
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    IDirect3DSurface9* plain = nullptr;
    POINT hotSpot = {-1, -1};
    ASSERT_EQ(SurfaceFromCursor(&plain, &hotSpot, arrow), D3D_OK);
    UINT width = 0;
    UINT height = 0;
    const std::vector<DWORD> image = Pixels(plain, &width, &height);
    plain->Release();
    ASSERT_EQ(width, 32u);
    ASSERT_EQ(height, 32u);
    EXPECT_EQ(hotSpot.x, 0);
    EXPECT_EQ(hotSpot.y, 0);
    // Every pixel must be either fully transparent zero or fully opaque.
    for (DWORD pixel : image)
        EXPECT_TRUE(pixel == 0 || (pixel >> 24) == 0xFF) << std::hex << pixel;

    ASSERT_EQ(SetDeviceCursor(m_device, arrow, true), D3D_OK);
    const platform::d3d9::DeviceCursor cursor = platform::d3d9::GetDeviceCursor(m_device);
    ASSERT_EQ(cursor.width, 32u);
    ASSERT_EQ(cursor.pixels.size(), image.size());
    // Each WORD is one row of the mark. Bit 15 is column 0, and only the first 12 columns and 5
    // rows are used.
    const WORD rows[] = {0xCCC0, 0xA2A0, 0xA4A0, 0xA2A0, 0xCCC0};
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            // Example: at y=0, x=0, 0xCCC0 & 0x8000 is nonzero, so the pixel is marked. At x=2,
            // 0xCCC0 & 0x2000 is 0, so it is not.
            const bool marked = y < 5 && x < 12 && (rows[y] & (0x8000 >> x));
            // A marked pixel is the plain image ORed with 0xFF808080. That forces alpha to 0xFF
            // and sets the top bit of each colour channel. Unmarked pixels must match the plain
            // image exactly.
            const DWORD expected = marked ? image[y * width + x] | 0xFF808080 : image[y * width + x];
            EXPECT_EQ(cursor.pixels[y * width + x], expected) << x << "," << y;
        }
    }
}

TEST_F(CursorSurfaceTest, AMonochromeCursorTakesItsColoursFromTheLowerHalfOfItsMask)
{
    // 32 x 64 mask: the upper half hides the left half of the cursor; the lower half is white in
    // its first eight rows and black below.
    std::vector<BYTE> bits(4 * 64, 0);
    // Each row is 4 bytes, which is 32 one-bit pixels. Setting bytes 0 and 1 covers columns 0 to
    // 15.
    for (int y = 0; y < 32; ++y)
        bits[y * 4] = bits[y * 4 + 1] = 0xFF;
    for (int y = 32; y < 40; ++y)
        for (int b = 0; b < 4; ++b)
            bits[y * 4 + b] = 0xFF;
    ICONINFO info = {};
    info.fIcon = FALSE;
    info.xHotspot = 3;
    info.yHotspot = 4;
    info.hbmMask = CreateBitmap(32, 64, 1, 1, bits.data());
    const HCURSOR cursor = CreateIconIndirect(&info);
    // CreateIconIndirect keeps its own copy of the mask, so the bitmap can be deleted right away.
    DeleteObject(info.hbmMask);
    ASSERT_NE(cursor, nullptr);

    IDirect3DSurface9* surface = nullptr;
    POINT hotSpot = {};
    ASSERT_EQ(SurfaceFromCursor(&surface, &hotSpot, cursor), D3D_OK);
    UINT width = 0;
    UINT height = 0;
    const std::vector<DWORD> image = Pixels(surface, &width, &height);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 32u);
    EXPECT_EQ(hotSpot.x, 3);
    EXPECT_EQ(hotSpot.y, 4);
    // Pixel (5,2) falls under a set bit in the upper mask. At (20,2) the upper mask is clear and
    // mask row 34 is white. At (20,20) mask row 52 is black.
    EXPECT_EQ(image[2 * 32 + 5], 0u) << "masked: transparent";
    EXPECT_EQ(image[2 * 32 + 20], 0xFFFFFFFFu);
    EXPECT_EQ(image[20 * 32 + 20], 0xFF000000u);

    // A second call replaces (and releases) what the pointer held.
    ASSERT_EQ(SurfaceFromCursor(&surface, &hotSpot, cursor), D3D_OK);
    surface->Release();
    DestroyCursor(cursor);

    // Without a published device, SurfaceFromCursor fails with D3DERR_INVALIDCALL. A null device
    // makes SetDeviceCursor fail the same way.
    g_PublishedDevice = nullptr;
    IDirect3DSurface9* none = nullptr;
    EXPECT_EQ(SurfaceFromCursor(&none, &hotSpot, LoadCursorA(nullptr, IDC_ARROW)), D3DERR_INVALIDCALL);
    EXPECT_EQ(SetDeviceCursor(nullptr, LoadCursorA(nullptr, IDC_ARROW), true), D3DERR_INVALIDCALL);
}

} // namespace
} // namespace tmtest
