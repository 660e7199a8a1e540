// Icons and cursors made from bitmaps.

#include "platform/win32/gdi/IconImage.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Reads a bitmap back through GetDIBits as 32-bit pixels. The negative height asks for top-down
// rows, so pixel (x, y) is at index y * width + x, and the call must report all height scan lines
// copied.
std::vector<uint32_t> ReadPixels(HBITMAP bitmap, int width, int height)
{
    HDC dc = CreateCompatibleDC(nullptr);
    gditest::DibInfo info(width, -height, 32);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), info.info(), DIB_RGB_COLORS), height);
    DeleteDC(dc);
    // The top byte is cleared so the result compares with plain 0xRRGGBB values, whatever the
    // bitmap stores there.
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

} // namespace

TEST(Icons, ColourCursorGivesCopiesOfItsBitmaps)
{
    // A 4 by 2 mask with the first two pixels of its top row set. The colour bitmap below holds
    // the same 8 pixels, row by row.
    HBITMAP mask = gditest::MonoBitmap({"1100", "0000"});
    const uint32_t colours[8] = {0, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x123456, 0};
    HBITMAP colour = CreateBitmap(4, 2, 1, 32, colours);
    // fIcon FALSE makes a cursor, with its hot spot at (3, 1).
    ICONINFO info {FALSE, 3, 1, mask, colour};
    HCURSOR cursor = CreateIconIndirect(&info);
    ASSERT_NE(cursor, nullptr);
    DeleteObject(mask);
    DeleteObject(colour); // the cursor keeps its own copies

    // GetIconInfo returns bitmaps that the caller owns, which is why both are deleted once they
    // have been compared.
    ICONINFO got {};
    ASSERT_TRUE(GetIconInfo(cursor, &got));
    EXPECT_FALSE(got.fIcon);
    EXPECT_EQ(got.xHotspot, 3u);
    EXPECT_EQ(got.yHotspot, 1u);
    ASSERT_NE(got.hbmColor, nullptr);
    EXPECT_EQ(ReadPixels(got.hbmColor, 4, 2), std::vector<uint32_t>(colours, colours + 8));
    // Set mask bits read back as white and clear ones as black.
    EXPECT_EQ(ReadPixels(got.hbmMask, 4, 2), (std::vector<uint32_t> {0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(DeleteObject(got.hbmColor));
    EXPECT_TRUE(DeleteObject(got.hbmMask));

    // The converted image must be fully transparent where the mask bit is set, and opaque with
    // alpha 0xFF elsewhere.
    platform::IconImage image;
    ASSERT_TRUE(platform::IconImageOf(cursor, &image));
    EXPECT_EQ(image.pixels[0], 0u); // masked: transparent
    EXPECT_EQ(image.pixels[2], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[6], 0xFF123456u);
    EXPECT_EQ(image.hotSpot.x, 3);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(GetIconInfo(cursor, &got));
}

TEST(Icons, MonochromeCursorHasADoubleHeightMask)
{
    // 32 x 64: AND mask on top (transparent left half), XOR image below (white top row).
    std::vector<std::string> rows(64, std::string(32, '0'));
    // Rows 0 to 31 are the AND half and rows 32 to 63 the XOR half. Pixel 16 of the top row has
    // AND 0 and XOR 1, so it is expected to be opaque white. Pixel 16 of row 1 has both bits 0, so
    // it is expected to be opaque black.
    for (int y = 0; y < 32; ++y)
        rows[size_t(y)] = std::string(16, '1') + std::string(16, '0');
    rows[32] = std::string(32, '1');
    HBITMAP mask = gditest::MonoBitmap(rows);
    ICONINFO info {FALSE, 0, 0, mask, nullptr};
    HCURSOR cursor = CreateIconIndirect(&info);
    ASSERT_NE(cursor, nullptr);
    ICONINFO got {};
    ASSERT_TRUE(GetIconInfo(cursor, &got));
    EXPECT_EQ(got.hbmColor, nullptr);
    BITMAP bitmap {};
    ASSERT_EQ(GetObjectA(got.hbmMask, sizeof(bitmap), &bitmap), int(sizeof(BITMAP)));
    EXPECT_EQ(bitmap.bmWidth, 32);
    EXPECT_EQ(bitmap.bmHeight, 64);
    EXPECT_EQ(bitmap.bmBitsPixel, 1);
    DeleteObject(got.hbmMask);

    platform::IconImage image;
    ASSERT_TRUE(platform::IconImageOf(cursor, &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.pixels[0], 0u);
    EXPECT_EQ(image.pixels[16], 0xFFFFFFFFu);
    EXPECT_EQ(image.pixels[32 + 16], 0xFF000000u);
    EXPECT_FALSE(DeleteObject(cursor)); // icons go with DestroyIcon
    EXPECT_TRUE(DestroyIcon(cursor));
    DeleteObject(mask);
}
