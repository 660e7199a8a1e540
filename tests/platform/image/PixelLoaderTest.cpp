/*
 * Tests LoadPixels, which copies a rectangle of one PixelView into a rectangle of another. Along
 * the way it converts the format, resizes with a filter and applies a colour key. Surface owns
 * pixel memory and fills or reads it through the codec as 0xAARRGGBB, so each case states its
 * pixels as ARGB and compares them after the load. Cases cover filter results worked by hand,
 * clearing of an uncovered target, key matching, padded pitches, refused input that must leave the
 * target untouched, and DXT1 surfaces copied by block or partly rewritten.
 */
#include "platform/d3dx9/image/PixelLoader.h"
#include "platform/d3dx9/image/DxtCodec.h"
#include "tests/platform/image/ImageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::ColourF;
using platform::ImageRect;
using platform::LoadPixels;
using platform::PixelFormat;
using platform::PixelLoadOptions;
using platform::ResizeFilter;

namespace {

// Pixel memory of one format, filled through the codec and read back as 0xAARRGGBB.
struct Surface {
    // A pitch of 0 means the tight RowBytes of the format. The buffer holds RowCount rows of that
    // pitch and starts as 0xEE, so bytes no write reached stay visible.
    Surface(PixelFormat format, unsigned width, unsigned height, size_t pitch = 0)
        : memory(
            (pitch ? pitch : platform::RowBytes(format, width)) * platform::RowCount(format, height), 0xEE),
          view {memory.data(), pitch ? pitch : platform::RowBytes(format, width), format, width, height}
    {
    }
    // Writes one ARGB value per pixel, row after row, over the whole surface without dither. The
    // list must hold width x height values.
    void Fill(const std::vector<uint32_t>& argb)
    {
        std::vector<ColourF> colours;
        for (uint32_t c : argb)
            colours.push_back(platform::FromArgb(c));
        ASSERT_TRUE(
            platform::WritePixels(view, {0, 0, int(view.width), int(view.height)}, colours.data(), false));
    }
    std::vector<uint32_t> Argb() const
    {
        std::vector<ColourF> colours(size_t(view.width) * view.height);
        EXPECT_TRUE(platform::ReadPixels(view, {0, 0, int(view.width), int(view.height)}, colours.data()));
        std::vector<uint32_t> out;
        for (const ColourF& c : colours)
            out.push_back(platform::ToArgb(c));
        return out;
    }

    // Declared before view so it is built first, since the view's bits point into it.
    std::vector<uint8_t> memory;
    platform::PixelView view;
};

// Opaque pixels with only a red value.
std::vector<uint32_t> Reds(std::initializer_list<unsigned> reds)
{
    std::vector<uint32_t> out;
    for (unsigned r : reds)
        out.push_back(0xFF000000u | r << 16);
    return out;
}

std::vector<uint32_t> Resized(
    const std::vector<uint32_t>& argb, unsigned w, unsigned h, unsigned tw, unsigned th, ResizeFilter filter)
{
    Surface source(PixelFormat::A8R8G8B8, w, h), target(PixelFormat::A8R8G8B8, tw, th);
    source.Fill(argb);
    PixelLoadOptions options;
    options.filter = filter;
    EXPECT_TRUE(LoadPixels(target.view, nullptr, source.view, nullptr, options));
    return target.Argb();
}

TEST(PixelLoader, FiltersResizeToKnownValues)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> source;
        unsigned w, h, tw, th;
        ResizeFilter filter;
        std::vector<uint32_t> expected;
    };
    // Box three to two: the first target pixel spans 1.5 source pixels, (30 + 0.5 x 90) / 1.5 =
    // 50, and the second (0.5 x 90 + 150) / 1.5 = 130. The 2 x 2 case averages each channel on its
    // own: alpha (0 + 3 x 255) / 4 comes to 0xBF and red (0 + 100 + 200 + 100) / 4 = 100. Linear
    // doubling samples at source positions 0.25 and 0.75 between the centres, giving 50 and 150,
    // and clamps to the edge pixels beyond them.
    const Case cases[] = {
        {"box halves", Reds({0, 100, 200, 250}), 4, 1, 2, 1, ResizeFilter::Box, Reds({50, 225})},
        {"box three to two weighs the overlap", Reds({30, 90, 150}), 3, 1, 2, 1, ResizeFilter::Box,
            Reds({50, 130})},
        {"box three to four", Reds({30, 90, 150}), 3, 1, 4, 1, ResizeFilter::Box, Reds({30, 70, 110, 150})},
        {"box 2x2 to 1x1 with alpha", {0x00000000, 0xFF640000, 0xFFC80000, 0xFF640000}, 2, 2, 1, 1,
            ResizeFilter::Box, {0xBF640000}},
        {"box down a column", Reds({10, 30, 50, 70}), 1, 4, 1, 2, ResizeFilter::Box, Reds({20, 60})},
        {"point doubles", Reds({0, 200}), 2, 1, 4, 1, ResizeFilter::Point, Reds({0, 0, 200, 200})},
        {"point halves", Reds({10, 20, 30, 40}), 4, 1, 2, 1, ResizeFilter::Point, Reds({20, 40})},
        {"linear doubles between centres", Reds({0, 200}), 2, 1, 4, 1, ResizeFilter::Linear,
            Reds({0, 50, 150, 200})},
        {"linear same size is a copy", Reds({7, 9}), 1, 2, 1, 2, ResizeFilter::Linear, Reds({7, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resized(c.source, c.w, c.h, c.tw, c.th, c.filter), c.expected);
    }
}

TEST(PixelLoader, NoFilterCopiesTheOverlapAndClearsTheRestOfTheTarget)
{
    Surface source(PixelFormat::A8R8G8B8, 4, 4), target(PixelFormat::A8R8G8B8, 4, 4);
    std::vector<uint32_t> numbered;
    for (uint32_t i = 0; i < 16; ++i)
        numbered.push_back(0xFF000000u | i);
    source.Fill(numbered);
    target.Fill(std::vector<uint32_t>(16, 0xFF123456));

    // Rectangles are left, top, right, bottom, with right and bottom excluded. The 2 x 2 source
    // block lands at the top left of the 3 x 3 target rectangle, and the rest of that rectangle
    // becomes transparent black. Pixels outside it keep 0xFF123456.
    const ImageRect from {1, 1, 3, 3}, to {1, 0, 4, 3};
    ASSERT_TRUE(LoadPixels(target.view, &to, source.view, &from, PixelLoadOptions {}));
    const uint32_t o = 0xFF123456, x = 0;
    const std::vector<uint32_t> expected = {
        o, 0xFF000005, 0xFF000006, x, //
        o, 0xFF000009, 0xFF00000A, x, //
        o, x, x, x, //
        o, o, o, o, //
    };
    EXPECT_EQ(target.Argb(), expected);
}

TEST(PixelLoader, ColourKeysMatchOnColourOrOnAllFourChannels)
{
    struct Case {
        uint32_t key, pixel;
        bool matches;
    };
    const Case cases[] = {
        {0, 0x00000000, false}, // 0 is no key, not black
        {0x00FF00FF, 0xFFFF00FF, true}, // a key without alpha matches the colour at any alpha
        {0x00FF00FF, 0x40FF00FF, true},
        {0x00FF00FF, 0xFFFF00FE, false},
        {0xFF00FF00, 0xFF00FF00, true}, // a key with alpha matches all four channels
        {0xFF00FF00, 0x8000FF00, false},
        {0xFF00FF00, 0xFF01FF00, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchesColourKey(c.pixel, c.key), c.matches)
            << std::hex << c.key << " " << c.pixel;
}

TEST(PixelLoader, KeyedPictureRowsWithPaddedPitchBecomeTransparent)
{
    // A 3 x 2 picture of B, G, R bytes, rows padded to 12 bytes; magenta is the key colour, given
    // without alpha as a picture's colour value is.
    Surface source(PixelFormat::R8G8B8, 3, 2, 12);
    // Tight rows would be 9 bytes, so each 12-byte row ends in 3 bytes of padding the load must
    // step over.
    source.Fill({0xFFFF00FF, 0xFF00FF00, 0xFFFF00FF, 0xFF0000FF, 0xFFFF00FF, 0xFFFFFFFF});
    Surface target(PixelFormat::A1R5G5B5, 3, 2);
    PixelLoadOptions options;
    options.colourKey = 0x00FF00FF;
    ASSERT_TRUE(LoadPixels(target.view, nullptr, source.view, nullptr, options));
    // Keyed pixels come out with alpha 0 and colour 0 in the one-bit-alpha target.
    EXPECT_EQ(target.Argb(), (std::vector<uint32_t> {0, 0xFF00FF00, 0, 0xFF0000FF, 0, 0xFFFFFFFF}));

    // Keyed pixels turn transparent black before filtering, so they fade their neighbours' alpha.
    Surface pair(PixelFormat::A8R8G8B8, 2, 1), one(PixelFormat::A8R8G8B8, 1, 1);
    pair.Fill({0xFF00FF00, 0xFFFF0000});
    options = PixelLoadOptions {};
    options.filter = ResizeFilter::Box;
    options.colourKey = 0xFF00FF00;
    ASSERT_TRUE(LoadPixels(one.view, nullptr, pair.view, nullptr, options));
    // The keyed green counts as 0 in the box average. So alpha (0 + 255) / 2 and red (0 + 255) / 2
    // both come to 0x80.
    EXPECT_EQ(one.Argb(), (std::vector<uint32_t> {0x80800000}));
}

TEST(PixelLoader, KeyedFrameOfAStripLoadsInTheSameFormat)
{
    // Two 2 x 2 frames stacked; the second one, with pure green as the key, into a surface of the
    // same format and size (the straight byte copy must not skip the key).
    Surface strip(PixelFormat::A8R8G8B8, 2, 4), frame(PixelFormat::A8R8G8B8, 2, 2);
    strip.Fill(
        {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444, 0xFF00FF00, 0xFFFF0000, 0x8000FF00, 0xFF00FF00});
    const ImageRect second {0, 2, 2, 4};
    PixelLoadOptions options;
    options.colourKey = 0xFF00FF00;
    ASSERT_TRUE(LoadPixels(frame.view, nullptr, strip.view, &second, options));
    // Only the two exact 0xFF00FF00 pixels clear to 0. 0x8000FF00 differs in alpha from a key that
    // has alpha, so it is copied as it is.
    EXPECT_EQ(frame.Argb(), (std::vector<uint32_t> {0, 0xFFFF0000, 0x8000FF00, 0}));
}

TEST(PixelLoader, RefusesBadViewsAndRectanglesAndLeavesTheTargetAlone)
{
    Surface source(PixelFormat::A8R8G8B8, 4, 4), target(PixelFormat::A8R8G8B8, 4, 4);
    const std::vector<uint8_t> before = target.memory;
    const ImageRect whole {0, 0, 4, 4};
    // Zero width, right before left, a negative left, and right or bottom past the 4 x 4 surface.
    const ImageRect bad[] = {{0, 0, 0, 4}, {2, 0, 1, 4}, {-1, 0, 2, 2}, {0, 0, 5, 4}, {0, 3, 4, 5}};
    for (const ImageRect& r : bad) {
        std::string error;
        EXPECT_FALSE(LoadPixels(target.view, &r, source.view, &whole, PixelLoadOptions {}, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(LoadPixels(target.view, &whole, source.view, &r, PixelLoadOptions {}, &error));
    }
    platform::PixelView narrow = target.view;
    // 15 bytes is less than the 16 bytes a row of four A8R8G8B8 pixels needs.
    narrow.pitch = 15;
    platform::PixelView empty = target.view;
    empty.bits = nullptr;
    EXPECT_FALSE(LoadPixels(narrow, nullptr, source.view, nullptr, PixelLoadOptions {}));
    EXPECT_FALSE(LoadPixels(target.view, nullptr, empty, nullptr, PixelLoadOptions {}));
    // None of the refused calls may have written to the target.
    EXPECT_EQ(target.memory, before);
}

TEST(PixelLoader, CompressedSurfacesCopyBlocksAndKeepUncoveredPixels)
{
    // 8 x 8 DXT1 with four different blocks; the top-right block copied to the bottom-left of another.
    Surface source(PixelFormat::DXT1, 8, 8), target(PixelFormat::DXT1, 8, 8);
    // A pattern that differs at every offset makes each block distinct.
    for (size_t i = 0; i < source.memory.size(); ++i)
        source.memory[i] = uint8_t(i * 37 + 11);
    const std::vector<uint8_t> before = target.memory;
    const ImageRect from {4, 0, 8, 4}, to {0, 4, 4, 8};
    ASSERT_TRUE(LoadPixels(target.view, &to, source.view, &from, PixelLoadOptions {}));
    // An 8 x 8 DXT1 surface is 2 x 2 blocks of 8 bytes, so each block row is 16 bytes. The
    // source's top-right block is bytes 8 to 15; the target's bottom-left block is bytes 16 to 23.
    EXPECT_TRUE(
        std::equal(target.memory.begin() + 16, target.memory.begin() + 24, source.memory.begin() + 8));
    // The target's top block row lies outside the rectangle and keeps its bytes.
    EXPECT_TRUE(std::equal(target.memory.begin(), target.memory.begin() + 16, before.begin()));

    // Part of one block written: the rest of the block keeps its colour.
    Surface block(PixelFormat::DXT1, 4, 4), blue(PixelFormat::A8R8G8B8, 2, 2);
    block.Fill(std::vector<uint32_t>(16, 0xFFFF0000));
    blue.Fill(std::vector<uint32_t>(4, 0xFF0000FF));
    const ImageRect middle {1, 1, 3, 3};
    // The 2 x 2 blue picture fills the middle of the single 4 x 4 block, so the outer ring of that
    // same block must stay red.
    ASSERT_TRUE(LoadPixels(block.view, &middle, blue.view, nullptr, PixelLoadOptions {}));
    const std::vector<uint32_t> pixels = block.Argb();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 4 + x], (x >= 1 && x < 3 && y >= 1 && y < 3) ? 0xFF0000FFu : 0xFFFF0000u)
                << x << y;
}

} // namespace
