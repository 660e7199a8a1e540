/*
 * Tests that WritePixels and ReadPixels turn ColourF values into each pixel format's bytes and
 * back. Each format gets one colour written into a single-pixel view, compared byte for byte and
 * read back. Further cases cover clamping of out-of-range channels and the ordered dither that
 * WritePixels applies when its last argument is true.
 */
#include "platform/d3dx9/image/PixelCodec.h"
#include "tests/platform/image/ImageFiles.h"

#include <gtest/gtest.h>

using imagetest::Bytes;
using platform::ColourF;
using platform::PixelFormat;
using platform::PixelView;

namespace {

struct FormatCase {
    PixelFormat format;
    std::string stored; // bytes of the colour (1, 0.5, 0, 0.25)
    // The colour after rounding to the format's steps, as ReadPixels returns it.
    ColourF readBack;
};

TEST(PixelCodec, EachFormatStoresAndReadsItsChannels)
{
    const ColourF colour {1.0f, 0.5f, 0.0f, 0.25f};
    // Green at 0.5 of 63 steps in R5G6B5 rounds to 32 and reads back as 32 / 63. One alpha bit
    // rounds 0.25 to 0, and formats without alpha read alpha as 1. R32F reads every channel back
    // as 1 here.
    const FormatCase cases[] = {
        {PixelFormat::R8G8B8, Bytes({0x00, 0x80, 0xFF}), {1, 128 / 255.0f, 0, 1}},
        {PixelFormat::A8R8G8B8, Bytes({0x00, 0x80, 0xFF, 0x40}), {1, 128 / 255.0f, 0, 64 / 255.0f}},
        {PixelFormat::X8R8G8B8, Bytes({0x00, 0x80, 0xFF, 0xFF}), {1, 128 / 255.0f, 0, 1}},
        {PixelFormat::R5G6B5, Bytes({0x00, 0xFC}), {1, 32 / 63.0f, 0, 1}},
        {PixelFormat::X1R5G5B5, Bytes({0x00, 0xFE}), {1, 16 / 31.0f, 0, 1}},
        {PixelFormat::A1R5G5B5, Bytes({0x00, 0x7E}), {1, 16 / 31.0f, 0, 0}},
        {PixelFormat::A4R4G4B4, Bytes({0x80, 0x4F}), {1, 8 / 15.0f, 0, 4 / 15.0f}},
        {PixelFormat::R32F, Bytes({0x00, 0x00, 0x80, 0x3F}), {1, 1, 1, 1}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(platform::PixelFormatName(c.format));
        // The 0xCD bytes after the pixel reveal any write past its end.
        std::vector<uint8_t> memory(8, 0xCD);
        const PixelView view {memory.data(), 8, c.format, 1, 1};
        ASSERT_TRUE(platform::WritePixels(view, {0, 0, 1, 1}, &colour, false));
        EXPECT_EQ(std::string(memory.begin(), memory.begin() + c.stored.size()), c.stored);
        EXPECT_EQ(memory[c.stored.size()], 0xCD) << "wrote past the pixel";

        ColourF back;
        ASSERT_TRUE(platform::ReadPixels(view, {0, 0, 1, 1}, &back));
        EXPECT_FLOAT_EQ(back.r, c.readBack.r);
        EXPECT_FLOAT_EQ(back.g, c.readBack.g);
        EXPECT_FLOAT_EQ(back.b, c.readBack.b);
        EXPECT_FLOAT_EQ(back.a, c.readBack.a);
    }
}

TEST(PixelCodec, FloatRedKeepsAnyValueAndNormalisedChannelsClamp)
{
    const ColourF wild {-2.5f, 7.0f, -1.0f, 3.0f};
    float stored = 0;
    ASSERT_TRUE(platform::WritePixels(
        {reinterpret_cast<uint8_t*>(&stored), 4, PixelFormat::R32F, 1, 1}, {0, 0, 1, 1}, &wild, false));
    // R32F stores red exactly as written, even outside 0 to 1.
    EXPECT_EQ(stored, -2.5f);

    uint8_t bgra[4];
    ASSERT_TRUE(platform::WritePixels({bgra, 4, PixelFormat::A8R8G8B8, 1, 1}, {0, 0, 1, 1}, &wild, false));
    // 8-bit channels clamp to 0 .. 255: red -2.5 and blue -1 become 0, green 7 and alpha 3 become
    // 255. The bytes are stored as B, G, R, A.
    EXPECT_EQ(std::string(bgra, bgra + 4), Bytes({0, 255, 0, 255}));
    // ToArgb clamps the same way before packing.
    EXPECT_EQ(platform::ToArgb(wild), 0xFF00FF00u);
}

TEST(PixelCodec, DitherSpreadsTheRemainderOverFourByFour)
{
    // Red at 10.25 of 31 steps: rounding gives 10 everywhere; the ordered dither gives 11 to a
    // quarter of the pixels, so the average holds.
    std::vector<ColourF> flat(16, ColourF {10.25f / 31.0f, 0, 0, 1});
    for (bool dither : {false, true}) {
        std::vector<uint8_t> memory(32);
        ASSERT_TRUE(platform::WritePixels(
            {memory.data(), 8, PixelFormat::R5G6B5, 4, 4}, {0, 0, 4, 4}, flat.data(), dither));
        int elevens = 0, tens = 0;
        for (int i = 0; i < 16; ++i) {
            // Each pixel is two little-endian bytes with red in the top five bits. A pitch of 8
            // equals four pixels, so all 16 pixels lie back to back.
            const unsigned red = (memory[i * 2] | memory[i * 2 + 1] << 8) >> 11;
            elevens += red == 11;
            tens += red == 10;
        }
        EXPECT_EQ(elevens, dither ? 4 : 0);
        EXPECT_EQ(tens, dither ? 12 : 16);
    }

    // Channels of 8 bits are never dithered: exact values stay exact.
    std::vector<ColourF> exact(16, ColourF {200 / 255.0f, 13 / 255.0f, 1, 1});
    std::vector<uint8_t> memory(64);
    ASSERT_TRUE(platform::WritePixels(
        {memory.data(), 16, PixelFormat::A8R8G8B8, 4, 4}, {0, 0, 4, 4}, exact.data(), true));
    for (int i = 0; i < 16; ++i) {
        // In A8R8G8B8 memory, red is byte 2 and green byte 1 of each pixel.
        EXPECT_EQ(memory[i * 4 + 2], 200);
        EXPECT_EQ(memory[i * 4 + 1], 13);
    }
}

} // namespace
