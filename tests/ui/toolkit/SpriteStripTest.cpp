// Sprite strips: blending, frame choice and stretched drawing, pixel by pixel.

#include "ui/toolkit/SpriteStrip.h"
#include "engine/io/DataStream.h"
#include "tests/support/TempDir.h"
#include "tests/ui/toolkit/ToolkitFiles.h"

#include <gtest/gtest.h>

using namespace toolkittest;

namespace {

// Loads picture as a strip of `frames` from a TGA file (32 bits) or a BMP file (24 bits).
bool LoadStrip(SpriteStrip& strip, const tmtest::TempDir& dir, const Picture& picture, int frames, int bits)
{
    const std::string path = dir.file(bits == 32 ? "strip.tga" : "strip.bmp");
    BmpForm form;
    form.bits = bits;
    if (!tmtest::WriteFile(path, bits == 32 ? TgaFile(picture) : BmpFile(picture, form)))
        return false;
    return strip.Load(frames, path.c_str(), nullptr);
}

} // namespace

TEST(SpriteStrip, BlendPixel)
{
    struct Case {
        uint32_t source, destination, expected;
    };
    const Case cases[] = {
        {0x00FFFFFF, 0x12345678, 0x12345678}, // transparent: the destination stays, alpha and all
        {0xFF102030, 0x00FFFFFF, 0xFF102030}, // opaque: the source
        {0x80FFFFFF, 0x00000000, 0xFF7F7F7F}, // half white over black
        {0x80000000, 0x00FFFFFF, 0xFF7E7E7E}, {0x40C08040, 0x00204080, 0xFF474F6F}, // each channel on its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BlendPixel(c.source, c.destination))
            << std::hex << c.source << " over " << c.destination;
}

TEST(SpriteStrip, DrawsTheChosenFrameClampedToTheStrip)
{
    // Four frames of 16 rows, 2 pixels wide, one colour each.
    const uint32_t colours[] = {0x110000, 0x002200, 0x000033, 0x444444};
    Picture picture;
    for (uint32_t colour : colours)
        for (int r = 0; r < 16; ++r)
            picture.push_back({0xFF000000 | colour, 0xFF000000 | colour});
    struct Case {
        int frame, shown;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {7, 3}, {-1, 0}};
    tmtest::TempDir dir;
    for (int bits : {24, 32}) {
        SpriteStrip strip;
        ASSERT_TRUE(LoadStrip(strip, dir, picture, 4, bits));
        EXPECT_EQ(16, strip.FrameHeight());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, frame " << c.frame);
            Canvas canvas(4, 18, 0x00FFFFFF);
            strip.DrawFrame(canvas.dc(), 1, 1, c.frame);
            Picture expected(18, std::vector<uint32_t>(4, 0xFFFFFF));
            for (int y = 1; y <= 16; ++y)
                expected[size_t(y)][1] = expected[size_t(y)][2] = colours[c.shown];
            EXPECT_EQ(expected, canvas.Rgb());
        }
    }

    SpriteStrip frameless;
    ASSERT_TRUE(LoadStrip(frameless, dir, picture, 0, 32));
    Canvas canvas(2, 2, 0x00FFFFFF);
    frameless.DrawFrame(canvas.dc(), 0, 0, 0);
    frameless.DrawStretched(canvas.dc(), 0, 0, 2, 2, 0);
    EXPECT_EQ((Picture {{0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF}}), canvas.Rgb());
}

TEST(SpriteStrip, ThirtyTwoBitFramesBlendOverWhatIsThere)
{
    tmtest::TempDir dir;
    SpriteStrip strip;
    ASSERT_TRUE(LoadStrip(strip, dir, {{0x00FF0000, 0x80FFFFFF, 0xFF0000FF}}, 1, 32));
    Canvas canvas(3, 1, 0x00000000);
    strip.DrawFrame(canvas.dc(), 0, 0, 0);
    EXPECT_EQ((Picture {{0x000000, 0x7F7F7F, 0x0000FF}}), canvas.Rgb());
}

TEST(SpriteStrip, StretchingKeepsEveryBorderAndRepeatsTheMiddle)
{
    // Pixel (x, y) of the picture (y counted from the strip's top) is 0xFF00xxyy.
    auto picture = [](int width, int height) {
        Picture p(static_cast<size_t>(height), std::vector<uint32_t>(static_cast<size_t>(width)));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p[size_t(y)][size_t(x)] = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
        return p;
    };
    struct Case {
        int width, height, frames, frame;
        std::vector<int> columns, rows; // the source column and row of each target pixel
    };
    const Case cases[] = {
        {5, 5, 1, 0, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}}, // natural size: the last column stays
        {5, 5, 1, 0, {0, 1, 2, 2, 2, 2, 2, 3, 4}, {0, 1, 2, 2, 2, 3, 4}},
        {5, 5, 1, 0, {0, 2, 4}, {0, 4}}, // smaller: cut from the middle outward
        {5, 5, 1, 0, {0, 1, 3, 4}, {2}},
        {4, 4, 1, 0, {0, 1, 2, 2, 2, 2, 3}, {0, 1, 2, 3}}, // even: no pixel beyond the edge
        {5, 10, 2, 1, {0, 1, 2, 2, 3, 4}, {5, 6, 7, 7, 8, 9}}, // the second frame
    };
    tmtest::TempDir dir;
    for (const Case& c : cases) {
        const int targetWidth = int(c.columns.size()), targetHeight = int(c.rows.size());
        SCOPED_TRACE(
            testing::Message() << c.width << "x" << c.height << " to " << targetWidth << "x" << targetHeight);
        SpriteStrip strip;
        ASSERT_TRUE(LoadStrip(strip, dir, picture(c.width, c.height), c.frames, 32));
        Canvas canvas(targetWidth + 2, targetHeight + 2, 0x00ABCDEF);
        strip.DrawStretched(canvas.dc(), 1, 1, 1 + targetWidth, 1 + targetHeight, c.frame);
        Picture expected(static_cast<size_t>(targetHeight + 2),
            std::vector<uint32_t>(static_cast<size_t>(targetWidth + 2), 0xABCDEF));
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x)
                expected[size_t(y + 1)][size_t(x + 1)]
                    = uint32_t(c.columns[size_t(x)]) << 8 | uint32_t(c.rows[size_t(y)]);
        EXPECT_EQ(expected, canvas.Rgb());
    }

    // Opaque strips are not stretched.
    SpriteStrip opaque;
    ASSERT_TRUE(LoadStrip(opaque, dir, picture(3, 3), 1, 24));
    Canvas canvas(4, 4, 0x00ABCDEF);
    opaque.DrawStretched(canvas.dc(), 0, 0, 4, 4, 0);
    EXPECT_EQ(Picture(4, std::vector<uint32_t>(4, 0xABCDEF)), canvas.Rgb());
}
