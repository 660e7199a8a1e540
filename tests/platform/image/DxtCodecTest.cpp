#include "platform/d3dx9/image/DxtCodec.h"
#include "tests/platform/image/ImageFiles.h"

#include <gtest/gtest.h>

using imagetest::Bytes;
using platform::DecodeDxtBlock;
using platform::EncodeDxtBlock;
using platform::PixelFormat;

namespace {

std::vector<uint32_t> Decode(PixelFormat format, const std::string& block)
{
    uint8_t bgra[64];
    DecodeDxtBlock(format, reinterpret_cast<const uint8_t*>(block.data()), bgra);
    std::vector<uint32_t> out;
    for (int i = 0; i < 16; ++i)
        out.push_back(uint32_t(bgra[i * 4 + 3]) << 24 | uint32_t(bgra[i * 4 + 2]) << 16
            | uint32_t(bgra[i * 4 + 1]) << 8 | bgra[i * 4]);
    return out;
}

// Indices 0, 1, 2, 3 along every row of a colour block.
const std::string kRampIndices = Bytes({0xE4, 0xE4, 0xE4, 0xE4});
const std::string kRed = Bytes({0x00, 0xF8}), kBlue = Bytes({0x1F, 0x00});

TEST(DxtCodec, ColourBlocksDecodeToTheirPalette)
{
    // c0 > c1: four colours, the two between at thirds.
    const std::vector<uint32_t> four = {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA};
    // c0 <= c1 in DXT1: three colours and transparent black.
    const std::vector<uint32_t> three = {0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000};
    const auto fourDecoded = Decode(PixelFormat::DXT1, kRed + kBlue + kRampIndices);
    const auto threeDecoded = Decode(PixelFormat::DXT1, kBlue + kRed + kRampIndices);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(fourDecoded[i], four[i % 4]);
        EXPECT_EQ(threeDecoded[i], three[i % 4]);
    }
    // DXT3 and DXT5 colour halves always use four colours, whatever the order of the end points.
    const auto dxt3 = Decode(PixelFormat::DXT3, std::string(8, '\xFF') + kBlue + kRed + kRampIndices);
    EXPECT_EQ(dxt3[2], 0xFF5500AAu);
    EXPECT_EQ(dxt3[3], 0xFFAA0055u);
}

TEST(DxtCodec, AlphaBlocksDecodeToKnownValues)
{
    const std::string colour = kRed + kRed + Bytes({0, 0, 0, 0});
    // DXT3: pixel i has the 4-bit alpha i.
    const auto dxt3
        = Decode(PixelFormat::DXT3, Bytes({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}) + colour);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dxt3[i] >> 24, uint32_t(i * 17));

    // DXT5 index i for pixel i (mod 8): 3 bits each, packed little-endian.
    const std::string ramp = Bytes({0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA});
    const std::vector<uint32_t> eightSteps = {252, 0, 216, 180, 144, 108, 72, 36};
    const std::vector<uint32_t> sixSteps = {0, 250, 50, 100, 150, 200, 0, 255};
    const auto eight = Decode(PixelFormat::DXT5, Bytes({252, 0}) + ramp + colour);
    const auto six = Decode(PixelFormat::DXT5, Bytes({0, 250}) + ramp + colour);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(eight[i] >> 24, eightSteps[i % 8]);
        EXPECT_EQ(six[i] >> 24, sixSteps[i % 8]);
        EXPECT_EQ(six[i] & 0xFFFFFF, 0xFF0000u);
    }
}

TEST(DxtCodec, EncodingKeepsColoursTheBlockCanHold)
{
    // Two exact 5:6:5 colours, and in DXT1 transparent pixels as well.
    uint8_t pixels[64];
    for (int i = 0; i < 16; ++i) {
        const bool red = (i * 7) % 3 == 0;
        const uint8_t alpha = uint8_t(i * 17);
        pixels[i * 4 + 0] = red ? 0 : 255;
        pixels[i * 4 + 1] = 0;
        pixels[i * 4 + 2] = red ? 255 : 0;
        pixels[i * 4 + 3] = alpha;
    }
    for (PixelFormat format : {PixelFormat::DXT1, PixelFormat::DXT3, PixelFormat::DXT5}) {
        SCOPED_TRACE(platform::PixelFormatName(format));
        uint8_t block[16];
        EncodeDxtBlock(format, pixels, block);
        const auto decoded = Decode(format, std::string(reinterpret_cast<char*>(block), BlockBytes(format)));
        for (int i = 0; i < 16; ++i) {
            const uint32_t rgb = (i * 7) % 3 == 0 ? 0xFF0000 : 0x0000FF;
            const uint32_t alpha = pixels[i * 4 + 3];
            if (format == PixelFormat::DXT1) {
                EXPECT_EQ(decoded[i], alpha >= 128 ? (0xFF000000 | rgb) : 0u) << i;
            } else {
                EXPECT_EQ(decoded[i] & 0xFFFFFF, rgb) << i;
                // DXT3 holds i * 17 exactly; DXT5 interpolates between 0 and 255 in steps of 255 / 7.
                EXPECT_NEAR(double(decoded[i] >> 24), double(alpha), format == PixelFormat::DXT3 ? 0.0 : 18.3)
                    << i;
            }
        }
    }
}

TEST(DxtCodec, EncodingFollowsAGradient)
{
    // A grey ramp along the block: each decoded pixel lies within one palette step of the original.
    uint8_t pixels[64];
    for (int i = 0; i < 16; ++i) {
        const uint8_t v = uint8_t(40 + i * 10);
        pixels[i * 4 + 0] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = v;
        pixels[i * 4 + 3] = 255;
    }
    uint8_t block[8];
    EncodeDxtBlock(PixelFormat::DXT1, pixels, block);
    const auto decoded = Decode(PixelFormat::DXT1, std::string(reinterpret_cast<char*>(block), 8));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(decoded[i] >> 24, 255u);
        EXPECT_NEAR(double((decoded[i] >> 8) & 255), double(pixels[i * 4 + 1]), 150.0 / 6 + 4) << i;
    }
}

} // namespace
