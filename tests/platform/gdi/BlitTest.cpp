// Blits, stretches and DIB transfers, checked pixel by pixel.

#include "platform/win32/GdiWindowDC.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

using gditest::Canvas;
using gditest::DibInfo;

namespace {

// A memory DC holding a DIB section of the given depth, pixels reachable through bits.
struct DibDc {
    // Initialised before the constructor body runs, so the DIB section below can be created
    // against this DC.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    // Points into the section's own memory and stays valid only while bitmap exists.
    uint8_t* bits = nullptr;
    DibDc(int width, int height, int bpp)
    {
        DibInfo info(width, height, bpp);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, info.info(), DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint8_t*>(p);
        // The old bitmap is kept so the destructor can put it back before deleting the section,
        // since a bitmap that is still selected cannot be deleted.
        previous = SelectObject(dc, bitmap);
    }
    ~DibDc()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The right and bottom edges of a RECT are exclusive, so {x, y, x+1, y+1} fills exactly one pixel.
void Paint(HDC dc, int x, int y, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r {x, y, x + 1, y + 1};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

// Each raster operation works bitwise on every channel: SRCAND gives 0xF0 & 0x3C = 0x30, and
// SRCPAINT gives 0x0F | 0x30 = 0x3F and 0x80 | 0x01 = 0x81. Both source depths must give the same
// result.
TEST(Blit, RasterOperationsCombineSourceAndDestination)
{
    struct Case {
        DWORD rop;
        COLORREF source, dest, expected;
    };
    const Case cases[] = {
        {SRCCOPY, RGB(0x12, 0x34, 0x56), RGB(0xAB, 0xCD, 0xEF), RGB(0x12, 0x34, 0x56)},
        {SRCAND, RGB(0xF0, 0xF0, 0x0F), RGB(0x3C, 0xFF, 0xFF), RGB(0x30, 0xF0, 0x0F)},
        {SRCPAINT, RGB(0x0F, 0x00, 0x80), RGB(0x30, 0xC0, 0x01), RGB(0x3F, 0xC0, 0x81)},
    };
    for (int sourceBpp : {24, 32})
        for (const Case& c : cases) {
            DibDc source(1, 1, sourceBpp);
            Paint(source.dc, 0, 0, c.source);
            Canvas dest(1, 1, c.dest);
            ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc, 0, 0, c.rop));
            EXPECT_EQ(dest.At(0, 0), c.expected)
                << "rop " << std::hex << c.rop << " from " << std::dec << sourceBpp << " bpp";
        }
}

TEST(Blit, MonochromeSourcePaintsTextAndBackgroundColours)
{
    // '1' marks a set bit; the GDI objects are released at the end in the reverse order of their
    // setup.
    HBITMAP mono = gditest::MonoBitmap({"0110", "1001"});
    HDC monoDc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(monoDc, mono);
    Canvas dest(4, 2, RGB(0, 0, 0));
    SetTextColor(dest.dc(), RGB(255, 0, 0)); // 0 bits
    SetBkColor(dest.dc(), RGB(0, 0, 255)); // 1 bits
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 2, monoDc, 0, 0, SRCCOPY));
    const char* rows[] = {"0110", "1001"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.At(x, y), rows[y][x] == '1' ? RGB(0, 0, 255) : RGB(255, 0, 0)) << x << "," << y;
    // The original bitmap goes back before the DC and the mono bitmap are deleted.
    SelectObject(monoDc, previous);
    DeleteDC(monoDc);
    DeleteObject(mono);
}

// Pixels that exactly equal the source DC's background colour become 1 bits (read back as white),
// and all others become 0. RGB(254, 0, 255) differs from the key by one step of red and still maps
// to 0.
TEST(Blit, ColourToMonochromeMarksTheSourceBackgroundColour)
{
    const COLORREF key = RGB(255, 0, 255);
    Canvas source(4, 1);
    Paint(source.dc(), 0, 0, key);
    Paint(source.dc(), 1, 0, RGB(254, 0, 255));
    Paint(source.dc(), 2, 0, key);
    Paint(source.dc(), 3, 0, RGB(0, 0, 0));
    SetBkColor(source.dc(), key);

    HDC maskDc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(maskDc, mask);
    ASSERT_TRUE(BitBlt(maskDc, 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
    // Deselected first, because GetDIBits needs a bitmap that is not selected into any DC.
    SelectObject(maskDc, previous);

    DibInfo info(4, 1, 32);
    uint32_t pixels[4] = {};
    ASSERT_EQ(GetDIBits(maskDc, mask, 0, 1, pixels, info.info(), DIB_RGB_COLORS), 1);
    const uint32_t expected[4] = {0xFFFFFF, 0, 0xFFFFFF, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixels[x] & 0xFFFFFF, expected[x]) << x;
    DeleteObject(mask);
    DeleteDC(maskDc);
}

// The transparent blit the GUI's bitmaps use: a mask from the key colour, the key pixels of a copy
// blackened, then the mask ANDed and the copy ORed onto the destination.
TEST(Blit, MaskAndPaintCopyEveryPixelButTheKeyColour)
{
    const COLORREF key = RGB(0, 255, 0);
    const int w = 4, h = 3;
    const COLORREF image[h][w] = {
        {key, RGB(10, 20, 30), key, RGB(200, 100, 50)},
        {RGB(1, 2, 3), key, RGB(250, 250, 250), key},
        {key, key, RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    Canvas source(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Paint(source.dc(), x, y, image[y][x]);
    // Two pixels larger, with the blit placed at (1, 1), so the one-pixel border shows that
    // nothing is written outside the target.
    Canvas dest(w + 2, h + 2, RGB(90, 60, 30));

    // The mask and copy DCs are made compatible with this DC, and it is closed through
    // CloseWindowDC at the end.
    HDC screen = platform::OpenWindowDC(nullptr);
    HDC maskDc = CreateCompatibleDC(screen), copyDc = CreateCompatibleDC(screen);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr), copy = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldMask = SelectObject(maskDc, mask), oldCopy = SelectObject(copyDc, copy);
    ASSERT_TRUE(BitBlt(copyDc, 0, 0, w, h, source.dc(), 0, 0, SRCCOPY));
    SetBkColor(copyDc, key);
    // With the background colour set to the key, key pixels become 1 bits in the mask and all
    // others 0.
    ASSERT_TRUE(BitBlt(maskDc, 0, 0, w, h, copyDc, 0, 0, SRCCOPY));
    SetTextColor(copyDc, RGB(255, 255, 255));
    SetBkColor(copyDc, RGB(0, 0, 0));
    // Going from mono to colour, 0 bits take the text colour (white) and 1 bits take the
    // background colour (black), so the AND keeps non-key pixels and turns key pixels black.
    ASSERT_TRUE(BitBlt(copyDc, 0, 0, w, h, maskDc, 0, 0, SRCAND));
    // dest keeps its DC's default colours, black text and white background, so 0 mask bits become
    // black and clear those pixels, while key pixels AND with white and keep their value. The OR
    // then adds the copy: for (10, 20, 30), 0 | (10, 20, 30) gives the image, and for a key pixel
    // (90, 60, 30) | 0 keeps the border colour.
    ASSERT_TRUE(BitBlt(dest.dc(), 1, 1, w, h, maskDc, 0, 0, SRCAND));
    ASSERT_TRUE(BitBlt(dest.dc(), 1, 1, w, h, copyDc, 0, 0, SRCPAINT));

    // Only inside pixels whose image value is not the key should change; every border pixel keeps
    // RGB(90, 60, 30).
    for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 2; ++x) {
            const bool inside = x >= 1 && y >= 1 && x <= w && y <= h;
            const COLORREF want
                = inside && image[y - 1][x - 1] != key ? image[y - 1][x - 1] : RGB(90, 60, 30);
            EXPECT_EQ(dest.At(x, y), want) << x << "," << y;
        }
    SelectObject(maskDc, oldMask);
    SelectObject(copyDc, oldCopy);
    DeleteObject(mask);
    DeleteObject(copy);
    DeleteDC(maskDc);
    DeleteDC(copyDc);
    platform::CloseWindowDC(nullptr, screen);
}

TEST(Blit, ClipsToBothSurfacesAndCopiesOverlapsWithinOneSurface)
{
    Canvas canvas(5, 1);
    for (int x = 0; x < 5; ++x)
        Paint(canvas.dc(), x, 0, RGB(x * 10, 0, 0));
    // Within one surface, shifted right by one: each pixel takes its left neighbour's old value.
    ASSERT_TRUE(BitBlt(canvas.dc(), 1, 0, 4, 1, canvas.dc(), 0, 0, SRCCOPY));
    // After the shift, the canvas from left to right holds red values 0, 0, 10, 20, 30.
    const int shifted[5] = {0, 0, 10, 20, 30};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(canvas.At(x, 0), RGB(shifted[x], 0, 0)) << x;

    // Partly outside the destination and partly outside the source: only the overlap is copied.
    Canvas dest(3, 3, RGB(7, 7, 7));
    // Destination (x, y) reads source (x + 3, y - 1). Destination column 0 therefore gets source
    // column 3 (20), column 1 gets column 4 (30), and column 2 would need column 5.
    ASSERT_TRUE(BitBlt(dest.dc(), -1, 1, 10, 5, canvas.dc(), 2, 0, SRCCOPY));
    EXPECT_EQ(dest.At(0, 1), RGB(20, 0, 0));
    EXPECT_EQ(dest.At(1, 1), RGB(30, 0, 0));
    EXPECT_EQ(dest.At(2, 1), RGB(7, 7, 7)); // source column 5 does not exist
    EXPECT_EQ(dest.At(0, 2), RGB(7, 7, 7)); // source row 1 does not exist
    EXPECT_EQ(dest.At(0, 0), RGB(7, 7, 7));
}

TEST(Stretch, ColourOnColourRepeatsAndDropsWholePixels)
{
    const COLORREF a = RGB(255, 0, 0), b = RGB(0, 255, 0), c = RGB(0, 0, 255), d = RGB(9, 9, 9);
    Canvas source(2, 2);
    Paint(source.dc(), 0, 0, a);
    Paint(source.dc(), 1, 0, b);
    Paint(source.dc(), 0, 1, c);
    Paint(source.dc(), 1, 1, d);

    Canvas up(4, 4);
    SetStretchBltMode(up.dc(), COLORONCOLOR);
    // Doubling turns each source pixel into a 2 x 2 block, so destination (x, y) shows grid[y /
    // 2][x / 2].
    ASSERT_TRUE(StretchBlt(up.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
    const COLORREF grid[2][2] = {{a, b}, {c, d}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(up.At(x, y), grid[y / 2][x / 2]) << x << "," << y;

    // Halving pairs of equal pixels keeps one of each; a negative width mirrors.
    Canvas down(2, 2);
    SetStretchBltMode(down.dc(), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(down.dc(), 0, 0, 2, 2, up.dc(), 0, 0, 4, 4, SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(down.At(x, y), grid[y][x]);
    Canvas mirrored(2, 1);
    // A width of -2 from x = 1 covers destination columns 1 and 0 in reverse, so source column 0
    // (a) lands in column 1.
    ASSERT_TRUE(StretchBlt(mirrored.dc(), 1, 0, -2, 1, source.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(mirrored.At(0, 0), b);
    EXPECT_EQ(mirrored.At(1, 0), a);
    // No mode was set on this canvas, so it still has the default; SetStretchBltMode returns the
    // mode it replaces.
    EXPECT_EQ(GetStretchBltMode(mirrored.dc()), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(mirrored.dc(), HALFTONE), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(mirrored.dc()), HALFTONE);
}

TEST(Stretch, HalftoneAveragesTheCoveredSourcePixels)
{
    // A bottom-up 24-bit DIB, 4 x 2: top row black, white, red, red; bottom row all white.
    DibInfo info(4, 2, 24);
    // The rows are bottom-up, so the first row in memory is the image's bottom row, and each pixel
    // is stored as blue, green, red; {0, 0, 255} is red.
    const uint8_t bits[2][12] = {
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255},
    };
    Canvas dest(2, 2, RGB(1, 2, 3));
    SetStretchBltMode(dest.dc(), HALFTONE);
    ASSERT_EQ(
        StretchDIBits(dest.dc(), 0, 0, 2, 1, 0, 1, 4, 1, bits, info.info(), DIB_RGB_COLORS, SRCCOPY), 1);
    // Black and white average to 127.5; the expected 128 means the half is rounded up. The two
    // reds average to red.
    EXPECT_EQ(dest.At(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(dest.At(1, 0), RGB(255, 0, 0));
    ASSERT_EQ(
        StretchDIBits(dest.dc(), 0, 1, 1, 1, 0, 0, 4, 2, bits, info.info(), DIB_RGB_COLORS, SRCCOPY), 2);
    // (0 + 255 + 255 + 255 + 4 * 255) / 8 for red; green and blue lose the two red pixels.
    EXPECT_EQ(dest.At(0, 1), RGB(223, 159, 159));
    // Only the 1 x 1 area at (0, 1) is drawn, so the pixel beside it keeps its fill.
    EXPECT_EQ(dest.At(1, 1), RGB(1, 2, 3));
}

TEST(Dib, SectionRowsFollowTheHeightSign)
{
    for (bool topDown : {false, true}) {
        DibInfo info(3, topDown ? -2 : 2, 24);
        void* p = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &p, nullptr, 0);
        ASSERT_TRUE(bitmap && p);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        Paint(dc, 1, 0, RGB(255, 0, 0)); // the top row
        BITMAP description {};
        ASSERT_EQ(GetObjectA(bitmap, sizeof(description), &description), int(sizeof(BITMAP)));
        EXPECT_EQ(description.bmBits, p);
        EXPECT_EQ(description.bmWidthBytes, 12); // 9 bytes padded to 4
        EXPECT_EQ(description.bmBitsPixel, 24);
        const uint8_t* memory = static_cast<uint8_t*>(p);
        // Bottom-up storage puts the top row last, 12 bytes in for 2 rows. Pixel 1 of a row
        // occupies bytes 3 to 5 as blue, green, red, so byte 3 is blue (0) and byte 5 is red
        // (255).
        const uint8_t* topRow = topDown ? memory : memory + 12;
        EXPECT_EQ(topRow[3], 0);
        EXPECT_EQ(topRow[5], 255);
        const uint8_t* otherRow = topDown ? memory + 12 : memory;
        EXPECT_EQ(otherRow[5], 0);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

TEST(Dib, GetDIBitsReadsBottomUpOrTopDownAndMonochromeAsBlackAndWhite)
{
    HDC screen = platform::OpenWindowDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP ddb = CreateCompatibleBitmap(screen, 2, 2);
    HGDIOBJ previous = SelectObject(dc, ddb);
    Paint(dc, 0, 0, RGB(255, 0, 0));
    Paint(dc, 0, 1, RGB(0, 0, 255));
    // The bitmap is deselected before GetDIBits reads it.
    SelectObject(dc, previous);

    uint32_t pixels[4] = {};
    DibInfo bottomUp(2, 2, 32);
    ASSERT_EQ(GetDIBits(screen, ddb, 0, 2, pixels, bottomUp.info(), DIB_RGB_COLORS), 2);
    // A 32-bit DIB pixel read as uint32_t is 0x00RRGGBB, so red is 0xFF0000 and blue 0x0000FF.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0000FFu); // bottom row first
    EXPECT_EQ(pixels[2] & 0xFFFFFF, 0xFF0000u);
    DibInfo topDown(2, -2, 32);
    ASSERT_EQ(GetDIBits(screen, ddb, 0, 2, pixels, topDown.info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[2] & 0xFFFFFF, 0x0000FFu);

    // Asking with no buffer describes the bitmap.
    DibInfo query(0, 0, 0);
    ASSERT_NE(GetDIBits(screen, ddb, 0, 2, nullptr, query.info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.header.biWidth, 2);
    EXPECT_EQ(query.header.biHeight, 2);
    EXPECT_EQ(query.header.biBitCount, 32);

    HBITMAP mono = gditest::MonoBitmap({"10", "01"});
    ASSERT_EQ(GetDIBits(screen, mono, 0, 2, pixels, topDown.info(), DIB_RGB_COLORS), 2);
    // The rows come back top-down as white, black, black, white: 1 bits read as white and 0 bits
    // as black.
    const uint32_t expected[4] = {0xFFFFFF, 0, 0, 0xFFFFFF};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixels[i] & 0xFFFFFF, expected[i]) << i;

    DeleteObject(mono);
    DeleteObject(ddb);
    DeleteDC(dc);
    platform::CloseWindowDC(nullptr, screen);
}

TEST(Dib, SetDIBitsToDeviceCountsSourceRowsFromTheBottomOfABottomUpImage)
{
    // 2 x 3 bottom-up 8-bit DIB with a palette: image rows from the top are 1, 2, 3 (palette indices).
    DibInfo info(2, 3, 8);
    info.colours[1] = RGBQUAD {0, 0, 255, 0}; // red
    info.colours[2] = RGBQUAD {0, 255, 0, 0}; // green
    info.colours[3] = RGBQUAD {255, 0, 0, 0}; // blue
    // Each row is 2 palette indices padded to 4 bytes; bottom-up storage puts index 3 (blue) first
    // in memory and index 1 (red) last.
    const uint8_t bits[3][4] = {{3, 3, 0, 0}, {2, 2, 0, 0}, {1, 1, 0, 0}};
    Canvas canvas(2, 3);
    ASSERT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 3, 0, 0, 0, 3, bits, info.info(), DIB_RGB_COLORS), 3);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(0, 2), RGB(0, 0, 255));

    // ySrc 0 with one row is the image's bottom row.
    canvas.Fill(RGB(255, 255, 255));
    // With bottom-up storage, ySrc 0 and one row select palette 3 (blue) and draw it at
    // destination row 0; the rows below keep the white fill.
    ASSERT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 1, 0, 0, 0, 3, bits, info.info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(0, 1), RGB(255, 255, 255));

    // The same image stored top-down counts from the top.
    DibInfo topDown(2, -3, 8);
    // The top-down header has its own palette, so the colours are copied across.
    std::memcpy(topDown.colours, info.colours, sizeof(info.colours));
    const uint8_t rows[3][4] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}};
    ASSERT_EQ(
        SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 1, 0, 0, 0, 3, rows, topDown.info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));
}

TEST(Dib, DeviceBitmapFromDibRowsRoundTrips)
{
    DibInfo info(3, 2, 24);
    const uint8_t bits[2][12]
        = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}};
    HDC screen = platform::OpenWindowDC(nullptr);
    HBITMAP ddb = CreateDIBitmap(screen, &info.header, CBM_INIT, bits, info.info(), DIB_RGB_COLORS);
    ASSERT_NE(ddb, nullptr);
    BITMAP description {};
    ASSERT_EQ(GetObjectA(ddb, sizeof(description), &description), int(sizeof(BITMAP)));
    EXPECT_EQ(description.bmBitsPixel, 32);
    EXPECT_EQ(description.bmBits, nullptr);
    uint8_t back[2][12] = {};
    ASSERT_EQ(GetDIBits(screen, ddb, 0, 2, back, info.info(), DIB_RGB_COLORS), 2);
    // The comparison includes each row's three padding bytes, which are 0 in bits.
    EXPECT_EQ(0, std::memcmp(back, bits, sizeof(bits)));
    DeleteObject(ddb);
    platform::CloseWindowDC(nullptr, screen);
}

TEST(Dib, CompatibleBitmapsFollowTheDc)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HDC screen = platform::OpenWindowDC(nullptr);
    HBITMAP fromMemory = CreateCompatibleBitmap(memory, 4, 4);
    HBITMAP fromScreen = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP a {}, b {};
    GetObjectA(fromMemory, sizeof(a), &a);
    GetObjectA(fromScreen, sizeof(b), &b);
    // The new memory DC holds its default 1 x 1 monochrome bitmap.
    EXPECT_EQ(a.bmBitsPixel, 1); // a new memory DC holds a monochrome bitmap
    EXPECT_EQ(b.bmBitsPixel, 32);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 96);
    DeleteObject(fromMemory);
    DeleteObject(fromScreen);
    DeleteDC(memory);
    platform::CloseWindowDC(nullptr, screen);
}
