/*
 * Tests the mip helpers: rounding up to a power of two, counting levels, and BuildTextureLevels,
 * which turns a read Image into a chain of levels. Pictures are built by hand as X8R8G8B8 pixels
 * or read from a small DXT1 file. Each chain's sizes, red bytes and stored formats are then
 * checked against values worked out by hand.
 */
#include "platform/d3dx9/image/MipChain.h"
#include "platform/d3dx9/image/ImageReader.h"
#include "tests/platform/image/ImageFiles.h"

#include <gtest/gtest.h>

using platform::Image;
using platform::ResizeFilter;

namespace {

TEST(MipChain, PowersOfTwoAndLevelCounts)
{
    // Zero rounds up to 1. A value above the top bit, 0x80000001, is expected back as 0x80000000
    // rather than wrapping to 0.
    const std::pair<unsigned, unsigned> rounded[]
        = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {256, 256}, {300, 512}, {0x80000001u, 0x80000000u}};
    for (const auto& [value, expected] : rounded)
        EXPECT_EQ(platform::RoundUpToPowerOfTwo(value), expected) << value;

    struct Count {
        unsigned width, height, levels;
    };
    // The count is one more than the number of halvings of the longer side. 300 x 100 halves eight
    // times down to 1, giving 9; 4 x 1 gives 4, 2, 1. A zero side gives no levels.
    const Count counts[] = {{1, 1, 1}, {256, 256, 9}, {300, 100, 9}, {4, 1, 3}, {1, 1024, 11}, {0, 5, 0}};
    for (const Count& c : counts)
        EXPECT_EQ(platform::MipLevelCount(c.width, c.height), c.levels) << c.width << " x " << c.height;
}

// An opaque picture with only red values, as B, G, R, A pixels.
Image RedPicture(unsigned width, unsigned height, std::initializer_list<int> reds)
{
    Image image;
    image.format = platform::PixelFormat::X8R8G8B8;
    image.levels.resize(1);
    image.levels[0].width = width;
    image.levels[0].height = height;
    // Each value is truncated to a byte and stored as B, G, R, A, so red sits at offset 2 of every
    // 4 bytes.
    for (int r : reds)
        image.levels[0].pixels.insert(image.levels[0].pixels.end(), {0, 0, uint8_t(r), 255});
    return image;
}

std::vector<int> RedsOf(const Image& image, size_t level)
{
    std::vector<int> out;
    for (size_t i = 2; i < image.levels[level].pixels.size(); i += 4)
        out.push_back(image.levels[level].pixels[i]);
    return out;
}

TEST(MipChain, LevelsAreBoxFilteredFromTheLevelAbove)
{
    Image levels;
    // A level count of 0 asks for the whole chain: 4 x 2, 2 x 1 and 1 x 1, hence 3 levels.
    ASSERT_TRUE(platform::BuildTextureLevels(
        RedPicture(4, 2, {0, 40, 80, 120, 160, 200, 240, 200}), 4, 2, 0, ResizeFilter::Box, &levels));
    ASSERT_EQ(levels.levels.size(), 3u);
    EXPECT_EQ(levels.format, platform::PixelFormat::X8R8G8B8);
    EXPECT_EQ(RedsOf(levels, 0), (std::vector<int> {0, 40, 80, 120, 160, 200, 240, 200}));
    EXPECT_EQ(levels.levels[1].width, 2u);
    EXPECT_EQ(levels.levels[1].height, 1u);
    // Each level-1 pixel averages a 2 x 2 block: (0 + 40 + 160 + 200) / 4 = 100 and (80 + 120 +
    // 240 + 200) / 4 = 160.
    EXPECT_EQ(RedsOf(levels, 1), (std::vector<int> {100, 160}));
    // The last level averages the two pixels of level 1: (100 + 160) / 2 = 130.
    EXPECT_EQ(RedsOf(levels, 2), (std::vector<int> {130}));
}

TEST(MipChain, TopLevelIsResizedToThePowerOfTwoSize)
{
    Image levels;
    const Image picture = RedPicture(3, 1, {30, 90, 150});
    // Width 3 rounds up to 4, so each target pixel covers three quarters of a source pixel. The
    // second one takes a quarter of 30 and half of 90: (7.5 + 45) / 0.75 = 70.
    ASSERT_TRUE(platform::BuildTextureLevels(
        picture, platform::RoundUpToPowerOfTwo(3), 1, 1, ResizeFilter::Box, &levels));
    ASSERT_EQ(levels.levels.size(), 1u);
    EXPECT_EQ(RedsOf(levels, 0), (std::vector<int> {30, 70, 110, 150}));

    std::string error;
    // A 4 x 1 chain has only three levels, so asking for four fails and fills the error text.
    EXPECT_FALSE(platform::BuildTextureLevels(picture, 4, 1, 4, ResizeFilter::Box, &levels, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::BuildTextureLevels(picture, 0, 1, 1, ResizeFilter::Box, &levels));
}

TEST(MipChain, TheFilesOwnLevelsAreKeptWithTheirBlocks)
{
    // A DXT1 file of 4 x 4 with its 2 x 2 level but not the 1 x 1 one.
    const std::string red = imagetest::Bytes({0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});
    const std::string blue = imagetest::Bytes({0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0});
    const std::string file = imagetest::DdsFourCC(4, 4, 2, "DXT1", red + blue);
    Image image, levels;
    ASSERT_TRUE(platform::ReadImage(file.data(), file.size(), &image));
    // The whole chain is asked for, so the two levels read from the file and one made level are
    // expected.
    ASSERT_TRUE(platform::BuildTextureLevels(image, 4, 4, 0, ResizeFilter::Box, &levels));
    ASSERT_EQ(levels.levels.size(), 3u);
    EXPECT_EQ(levels.levels[0].blocks, image.levels[0].blocks);
    EXPECT_EQ(levels.levels[1].blocks, image.levels[1].blocks);
    EXPECT_TRUE(levels.levels[2].blocks.empty());
    // The made level follows the file's blue level, not the red top.
    EXPECT_EQ(RedsOf(levels, 2), (std::vector<int> {0}));
    EXPECT_EQ(levels.levels[2].pixels[0], 255);
    EXPECT_EQ(levels.Stored(2).format, platform::PixelFormat::A8R8G8B8);
    EXPECT_EQ(levels.Stored(1).format, platform::PixelFormat::DXT1);
}

} // namespace
