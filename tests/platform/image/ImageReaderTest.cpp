/*
 * Checks that the image reader turns small hand-built TGA, BMP, DDS and PNG files into the
 * expected size, pixel format, file type and pixels. Most cases hold the same 2 x 2 picture laid
 * out in the format's own way: row order, origin, palette, run packets or filter bytes. Argb
 * repacks the decoded bytes into 0xAARRGGBB words to compare with kWithAlpha or kOpaque. The table
 * test also checks that ReadImageInfo reports the same header facts. Separate tests cover TGA runs
 * that cross rows, DDS files with several mip levels, and DXT1 files that keep their compressed
 * blocks while also giving decoded pixels.
 */
#include "platform/d3dx9/image/ImageReader.h"
#include "platform/d3dx9/image/DxtCodec.h"
#include "tests/platform/image/ImageFiles.h"

#include <gtest/gtest.h>

namespace {
namespace image_reader_test {

using namespace imagetest;
using platform::Image;
using platform::ImageFileType;
using platform::ImageInfo;
using platform::PixelFormat;

// Stored pixels: B, G, R, A (TGA, BMP, DDS) or B, G, R.
const std::string kRed = Bytes({0, 0, 255, 255}), kGreen = Bytes({0, 255, 0, 255}),
                  kBlue = Bytes({255, 0, 0, 255});
// Alpha 0x80, so formats that keep alpha give 0x80FFFFFF for this pixel.
const std::string kHalfWhite = Bytes({255, 255, 255, 0x80});
const std::string kRed3 = Bytes({0, 0, 255}), kGreen3 = Bytes({0, 255, 0}), kBlue3 = Bytes({255, 0, 0});
const std::string kWhite3 = Bytes({255, 255, 255});
// PNG stores R, G, B, A.
const std::string kPngRed = Bytes({255, 0, 0, 255}), kPngGreen = Bytes({0, 255, 0, 255});
const std::string kPngBlue = Bytes({0, 0, 255, 255}), kPngHalfWhite = Bytes({255, 255, 255, 0x80});

// The 2 x 2 test picture, top row first: red, green / blue, white (half transparent where the file
// has alpha).
const std::vector<uint32_t> kWithAlpha = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
// Formats without alpha, or whose alpha is ignored, must report 0xFF even where the file stores
// 0x80.
const std::vector<uint32_t> kOpaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

// Reads each 4-byte decoded pixel as B, G, R, A. The i + 3 guard stops before any trailing partial
// pixel.
std::vector<uint32_t> Argb(const Image& image, size_t level = 0)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 3 < image.levels[level].pixels.size(); i += 4) {
        const uint8_t* p = image.levels[level].pixels.data() + i;
        out.push_back(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
    return out;
}

struct ReadCase {
    const char* name;
    std::string file;
    unsigned width;
    unsigned height;
    PixelFormat format;
    ImageFileType type;
    std::vector<uint32_t> pixels;
};

std::vector<ReadCase> ReadCases()
{
    // Four 4-byte entries. The BMP rows below use entries 2, 3 for the bottom row, which is stored
    // first, and 0, 1 for the top row, each 2-byte row padded to 4.
    const std::string bmpPalette = Bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});
    // PLTE holds 3 bytes per entry. tRNS gives one alpha per entry, and the last is 0x80.
    const std::string pngPalette = PngChunk("PLTE", Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}))
        + PngChunk("tRNS", Bytes({255, 255, 255, 0x80}));
    // Bottom-left TGA and bottom-up BMP list the bottom row first, and top-right TGA lists each
    // row right to left. TGA descriptor 0x20 without alpha bits gives X8R8G8B8. In the 16-bit grey
    // case, the reader is expected to keep each sample's high byte: 0x1212 gives 0x12. The sub
    // filter adds bytewise, so the second pixel is 0x12 + 0x12 = 0x24 grey and 0xFF + 0x01 = 0x00
    // alpha, which gives 0x00242424.
    return {
        {"tga 32 bottom-left", Tga(2, 2, 2, 32, 0x08, kBlue + kHalfWhite + kRed + kGreen), 2, 2,
            PixelFormat::A8R8G8B8, ImageFileType::Tga, kWithAlpha},
        {"tga 32 top-left with id", Tga(2, 2, 2, 32, 0x28, kRed + kGreen + kBlue + kHalfWhite, "picture id"),
            2, 2, PixelFormat::A8R8G8B8, ImageFileType::Tga, kWithAlpha},
        {"tga 32 top-right", Tga(2, 2, 2, 32, 0x38, kGreen + kRed + kHalfWhite + kBlue), 2, 2,
            PixelFormat::A8R8G8B8, ImageFileType::Tga, kWithAlpha},
        {"tga 32 without alpha bits", Tga(2, 2, 2, 32, 0x20, kRed + kGreen + kBlue + kHalfWhite), 2, 2,
            PixelFormat::X8R8G8B8, ImageFileType::Tga, kOpaque},
        {"tga 24 bottom-left", Tga(2, 2, 2, 24, 0x00, kBlue3 + kWhite3 + kRed3 + kGreen3), 2, 2,
            PixelFormat::R8G8B8, ImageFileType::Tga, kOpaque},
        {"tga 24 rle raw packets",
            Tga(10, 2, 2, 24, 0x00, "\x01" + kBlue3 + kWhite3 + "\x01" + kRed3 + kGreen3), 2, 2,
            PixelFormat::R8G8B8, ImageFileType::Tga, kOpaque},
        {"bmp 24 bottom-up",
            Bmp(2, 2, 24, kBlue3 + kWhite3 + Bytes({0, 0}) + kRed3 + kGreen3 + Bytes({0, 0})), 2, 2,
            PixelFormat::R8G8B8, ImageFileType::Bmp, kOpaque},
        {"bmp 32 top-down", Bmp(2, -2, 32, kRed + kGreen + kBlue + kHalfWhite), 2, 2, PixelFormat::X8R8G8B8,
            ImageFileType::Bmp, kOpaque},
        {"bmp 8 palette", Bmp(2, 2, 8, Bytes({2, 3, 0, 0, 0, 1, 0, 0}), bmpPalette, 0, 4), 2, 2,
            PixelFormat::X8R8G8B8, ImageFileType::Bmp, kOpaque},
        {"dds a8r8g8b8", DdsRgb(2, 2, 1, true, kRed + kGreen + kBlue + kHalfWhite), 2, 2,
            PixelFormat::A8R8G8B8, ImageFileType::Dds, kWithAlpha},
        {"dds x8r8g8b8", DdsRgb(2, 2, 1, false, kRed + kGreen + kBlue + kHalfWhite), 2, 2,
            PixelFormat::X8R8G8B8, ImageFileType::Dds, kOpaque},
        {"png rgba", Png(2, 2, 8, 6, '\0' + kPngRed + kPngGreen + '\0' + kPngBlue + kPngHalfWhite), 2, 2,
            PixelFormat::A8R8G8B8, ImageFileType::Png, kWithAlpha},
        {"png rgb",
            Png(2, 2, 8, 2, '\0' + Bytes({255, 0, 0, 0, 255, 0}) + '\0' + Bytes({0, 0, 255, 255, 255, 255})),
            2, 2, PixelFormat::X8R8G8B8, ImageFileType::Png, kOpaque},
        {"png palette with transparency", Png(2, 2, 8, 3, Bytes({0, 0, 1, 0, 2, 3}), pngPalette), 2, 2,
            PixelFormat::A8R8G8B8, ImageFileType::Png, kWithAlpha},
        {"png grey", Png(2, 2, 8, 0, Bytes({0, 0x00, 0x55, 0, 0xAA, 0xFF})), 2, 2, PixelFormat::X8R8G8B8,
            ImageFileType::Png, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"png 16-bit grey with alpha",
            // One row with the "sub" filter: the second pixel is stored as its difference from the first.
            Png(2, 1, 16, 4, Bytes({1, 0x12, 0x12, 0xFF, 0xFF, 0x12, 0x12, 0x01, 0x01})), 2, 1,
            PixelFormat::A8R8G8B8, ImageFileType::Png, {0xFF121212, 0x00242424}},
    };
}

TEST(ImageReader, DecodesEachFormatToKnownPixels)
{
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(platform::ReadImage(c.file.data(), c.file.size(), &image, &error)) << error;
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.fileType, c.type);
        // None of these files has mip levels, so exactly one level is expected.
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(Argb(image), c.pixels);

        // The header-only read must agree with the full read on every field it reports.
        ImageInfo info;
        ASSERT_TRUE(platform::ReadImageInfo(c.file.data(), c.file.size(), &info, &error)) << error;
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.fileType, c.type);
        EXPECT_EQ(info.mipLevels, 1u);
    }
}

TEST(ImageReader, TgaRunsRepeatAcrossRows)
{
    // 3 x 2, top-left origin: a run of four red pixels fills the top row and starts the next, then a
    // raw packet of green and blue.
    const std::string file = Tga(10, 3, 2, 32, 0x28, "\x83" + kRed + "\x01" + kGreen + kBlue);
    Image image;
    std::string error;
    ASSERT_TRUE(platform::ReadImage(file.data(), file.size(), &image, &error)) << error;
    // Header byte 0x83 has the run bit set and 3 + 1 = 4 pixels. The run is not cut at the end of
    // the 3-pixel row, so it also fills the first pixel of row two. Byte 0x01 is a raw packet of
    // 2.
    EXPECT_EQ(Argb(image),
        (std::vector<uint32_t> {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
}

TEST(ImageReader, DdsKeepsEveryMipLevel)
{
    // 4 x 2, 2 x 1 and 1 x 1.
    const std::string level0 = kRed + kRed + kGreen + kGreen + kBlue + kBlue + kHalfWhite + kHalfWhite;
    // Levels halve down to a minimum of 1: 4 x 2, then 2 x 1, then 1 x 1. Their 8 + 2 + 1 pixels
    // follow one after another.
    const std::string file = DdsRgb(4, 2, 3, true, level0 + kGreen + kBlue + kHalfWhite);
    Image image;
    std::string error;
    ASSERT_TRUE(platform::ReadImage(file.data(), file.size(), &image, &error)) << error;
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(image.levels[1].width, 2u);
    EXPECT_EQ(image.levels[1].height, 1u);
    EXPECT_EQ(image.levels[2].width, 1u);
    EXPECT_EQ(Argb(image, 0).back(), 0x80FFFFFFu);
    EXPECT_EQ(Argb(image, 1), (std::vector<uint32_t> {0xFF00FF00, 0xFF0000FF}));
    EXPECT_EQ(Argb(image, 2), (std::vector<uint32_t> {0x80FFFFFF}));

    ImageInfo info;
    ASSERT_TRUE(platform::ReadImageInfo(file.data(), file.size(), &info));
    EXPECT_EQ(info.mipLevels, 3u);
}

TEST(ImageReader, DxtFilesKeepTheirBlocksAndDecodeThem)
{
    // DXT1: red and blue end points, indices 0,1,2,3 along each row.
    const std::string redBlue = Bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4});
    // 6 x 2: two blocks across, each cut to the picture; then the 3 x 1 and 1 x 1 levels.
    const std::string blueLevel = Bytes({0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0});
    // DXT blocks are 4 x 4, so 6 x 2 needs two blocks across and one down. The 3 x 1 and 1 x 1
    // levels need one block each.
    const std::string file = DdsFourCC(6, 2, 3, "DXT1", redBlue + redBlue + blueLevel + blueLevel);
    Image image;
    std::string error;
    ASSERT_TRUE(platform::ReadImage(file.data(), file.size(), &image, &error)) << error;
    EXPECT_EQ(image.format, PixelFormat::DXT1);
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(std::string(image.levels[0].blocks.begin(), image.levels[0].blocks.end()), redBlue + redBlue);
    EXPECT_EQ(std::string(image.levels[2].blocks.begin(), image.levels[2].blocks.end()), blueLevel);
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, c2 = 0xFFAA0055, c3 = 0xFF5500AA;
    const std::vector<uint32_t> row = {red, blue, c2, c3, red, blue};
    std::vector<uint32_t> both = row;
    both.insert(both.end(), row.begin(), row.end());
    // Each picture row takes columns 0..3 of the first block and 0..1 of the second. Both rows use
    // the index byte 0xE4, which gives red, blue, c2, c3, red, blue.
    EXPECT_EQ(Argb(image, 0), both);
    // Both end points are blue and all indices are 0, so every pixel is the first end point.
    EXPECT_EQ(Argb(image, 1), (std::vector<uint32_t> {blue, blue, blue}));

    const platform::ConstPixelView stored = image.Stored(0);
    EXPECT_EQ(stored.format, PixelFormat::DXT1);
    // One row of blocks holds two 8-byte blocks.
    EXPECT_EQ(stored.pitch, 16u);
    // Pixels gives the decoded view, while Stored gives the compressed one.
    EXPECT_EQ(image.Pixels(0).format, PixelFormat::A8R8G8B8);
}

} // namespace image_reader_test
} // namespace
