/*
 * Feeds the image readers damaged files and checks that they fail cleanly. Well-formed base files
 * are built with the ImageFiles writers, then patched at header offsets, cut short or rebuilt with
 * bad fields. Each case records whether the fault lies in the header, which ReadImageInfo must
 * also refuse, or only in the data, where ReadImageInfo should still succeed. A refused ReadImage
 * must give an error and leave its output Image as it was. Two sweeps then try every prefix of
 * each base file, and each byte replaced by a few boundary values, so a sanitizer build can catch
 * reads out of bounds.
 */
#include "platform/d3dx9/image/ImageReader.h"
#include "tests/platform/image/ImageFiles.h"

#include <gtest/gtest.h>

using namespace imagetest;
using platform::Image;
using platform::ImageInfo;

namespace {

const std::string kPixel = Bytes({10, 20, 30, 255});
const std::string kPixel3 = Bytes({10, 20, 30});

// Overwrites bytes.size() bytes in place on a copy, so the file keeps its length.
std::string Patch(std::string file, size_t offset, const std::string& bytes)
{
    return file.replace(offset, bytes.size(), bytes);
}

// Drops the last missing bytes; missing must not exceed the file size.
std::string Cut(const std::string& file, size_t missing)
{
    return file.substr(0, file.size() - missing);
}

// Well-formed files the cases below damage.
const std::string kDds = DdsRgb(4, 2, 3, true, std::string((8 + 2 + 1) * 4, '\x40'));
// One 4 x 4 DXT5 block is 16 bytes.
const std::string kDxt = DdsFourCC(4, 4, 1, "DXT5", std::string(16, '\x11'));
const std::string kTga = Tga(2, 2, 2, 32, 0x08, kPixel + kPixel + kPixel + kPixel);
// A single run packet of 3 + 1 pixels covers all four pixels.
const std::string kRle = Tga(10, 2, 2, 32, 0x08, "\x83" + kPixel);
// Rows of 6 bytes padded to 8.
const std::string kBmp = Bmp(2, 2, 24, kPixel3 + kPixel3 + Bytes({0, 0}) + kPixel3 + kPixel3 + Bytes({0, 0}));
const std::string kBmp32 = Bmp(2, -2, 32, kPixel + kPixel + kPixel + kPixel);
// 4 x 1 at 8 bits, with two palette entries and two colours used at offset 46.
const std::string kBmp8 = Bmp(4, 1, 8, Bytes({0, 1, 1, 0}), Bytes({1, 2, 3, 0, 4, 5, 6, 0}), 0, 2);
// Two rows, each a filter byte 0 and two RGBA pixels, for 18 bytes in all.
const std::string kScanLines = std::string(1, '\0') + kPixel + kPixel + '\0' + kPixel + kPixel;
const std::string kPng = Png(2, 2, 8, 6, kScanLines);
const std::string kPngSignature = kPng.substr(0, 8);

// Lets a case choose the IHDR and the IDAT payload while keeping a valid signature and IEND.
std::string PngWith(const std::string& header, const std::string& idat)
{
    return kPngSignature + header + PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

struct BadCase {
    const char* name;
    std::string file;
    bool headerFault; // the info read must refuse it too
};

// Offsets follow the writers' layouts. DDS: height 12, width 16, pixel-format size 76, bit count
// 88, red mask 92, caps2 112. TGA: id length 0, colour-map type 1, descriptor 17. BMP: pixel
// offset 10, info size 14, width 18, height 22, planes 26, bits 28, compression 30, colours used
// 46.
std::vector<BadCase> BadCases()
{
    std::string brokenDeflate = ZlibStored(kScanLines);
    brokenDeflate[5] ^= 0x55; // the stored block's length no longer matches its complement
    // The signature, the chunk length and "IHDR" take 16 bytes, so byte 19 is the low byte of the
    // big-endian width.
    std::string corruptHeader = kPng;
    corruptHeader[19] ^= 0x01; // a bit of the width, CRC left as it was

    // Faults only in the data leave the header readable, so headerFault is false. Examples are TGA
    // packets that overshoot or fall short of the 4 pixels (0x84 is a run of 5, 0x81 a run of 2)
    // and a PNG cut by 20 bytes, which loses IEND (12 bytes), the IDAT CRC and the Adler-32
    // trailer.
    return {
        {"empty", "", true},
        {"not a picture", "this is a text file, not a picture", true},

        {"dds header cut short", kDds.substr(0, 100), true},
        {"dds wrong signature", Patch(kDds, 0, "DDX "), true},
        {"dds header size", Patch(kDds, 4, Le32(100)), true},
        {"dds pixel format size", Patch(kDds, 76, Le32(0)), true},
        {"dds unsupported compression", DdsFourCC(4, 4, 1, "DXT2", std::string(16, '\0')), true},
        {"dds 16-bit pixels", Patch(kDds, 88, Le32(16)), true},
        {"dds other channel order", Patch(kDds, 92, Le32(0x000000FF)), true},
        {"dds cube map", Patch(kDds, 112, Le32(0x200)), true},
        {"dds more levels than the size allows", DdsRgb(2, 2, 5, true, std::string(64, '\0')), true},
        {"dds last level cut short", Cut(kDds, 1), true},
        {"dds compressed level cut short", Cut(kDxt, 1), true},
        {"dds zero width", Patch(kDds, 16, Le32(0)), true},
        {"dds absurd size", DdsRgb(100000, 100000, 1, true, kPixel), true},
        {"dds size that overflows", Patch(Patch(kDds, 12, Le32(0xFFFFFFFF)), 16, Le32(0xFFFFFFFF)), true},

        {"tga header cut short", kTga.substr(0, 17), true},
        {"tga colour map present", Patch(kTga, 1, Bytes({1})), true},
        {"tga colour-mapped type", Tga(1, 2, 2, 8, 0, std::string(4, '\0')), true},
        {"tga grey type", Tga(3, 2, 2, 8, 0, std::string(4, '\0')), true},
        {"tga 16 bits", Tga(2, 2, 2, 16, 0, std::string(8, '\0')), true},
        {"tga 24 bits claiming alpha", Tga(2, 2, 2, 24, 0x08, std::string(12, '\0')), true},
        {"tga interleaved", Patch(kTga, 17, Bytes({0x48})), true},
        {"tga zero height", Tga(2, 2, 0, 32, 0x08, ""), true},
        {"tga id past the end", Patch(kTga, 0, Bytes({200})), true},
        {"tga pixels cut short", Cut(kTga, 1), true},
        {"tga absurd size", Tga(2, 65535, 65535, 32, 0x08, kPixel), true},
        {"tga rle claiming more than its bytes hold", Tga(10, 4096, 4096, 32, 0x08, "\xFF" + kPixel), true},
        {"tga rle run past the end", Tga(10, 2, 2, 32, 0x08, "\x84" + kPixel), false},
        {"tga rle raw packet past the end", Tga(10, 2, 2, 32, 0x08, "\x04" + std::string(20, '\x01')), false},
        {"tga rle packet cut short", Tga(10, 2, 2, 32, 0x08, "\x03" + kPixel + kPixel), false},
        {"tga rle packets missing", Tga(10, 2, 2, 32, 0x08, "\x81" + kPixel), false},

        {"bmp headers cut short", kBmp.substr(0, 40), true},
        {"bmp core header", Patch(kBmp, 14, Le32(12)), true},
        {"bmp header past the end", Patch(kBmp, 14, Le32(0xFFFFFFF0)), true},
        {"bmp two planes", Patch(kBmp, 26, Le16(2)), true},
        {"bmp run-length compressed", Patch(kBmp, 30, Le32(1)), true},
        {"bmp 16 bits", Patch(kBmp, 28, Le16(16)), true},
        {"bmp zero width", Patch(kBmp, 18, Le32(0)), true},
        {"bmp negative width", Patch(kBmp, 18, Le32(uint32_t(-2))), true},
        {"bmp zero height", Patch(kBmp, 22, Le32(0)), true},
        {"bmp most negative height", Patch(kBmp, 22, Le32(0x80000000)), true},
        {"bmp absurd size", Patch(Patch(kBmp, 18, Le32(100000)), 22, Le32(100000)), true},
        {"bmp pixel offset past the end", Patch(kBmp, 10, Le32(0x7FFFFFFF)), true},
        {"bmp pixel offset inside the headers", Patch(kBmp, 10, Le32(20)), true},
        {"bmp rows cut short", Cut(kBmp, 3), true},
        {"bmp palette of 300 colours", Patch(kBmp8, 46, Le32(300)), true},
        {"bmp palette cut short", Patch(kBmp8, 46, Le32(256)), true},

        {"png signature only", kPngSignature, true},
        {"png header crc", corruptHeader, true},
        {"png zero width", PngWith(PngHeader(0, 2, 8, 6), ZlibStored(kScanLines)), true},
        {"png bad bit depth", PngWith(PngHeader(2, 2, 3, 6), ZlibStored(kScanLines)), true},
        {"png absurd size", PngWith(PngHeader(20000, 20000, 8, 6), ZlibStored(kScanLines)), true},
        {"png more pixels than the limit", PngWith(PngHeader(5000, 5000, 8, 6), ZlibStored(kScanLines)),
            true},
        {"png data cut short", Cut(kPng, 20), false},
        {"png broken compressed stream", PngWith(PngHeader(2, 2, 8, 6), brokenDeflate), false},
        {"png too little image data", PngWith(PngHeader(2, 2, 8, 6), ZlibStored(kScanLines.substr(0, 9))),
            false},
        {"png bad filter type", PngWith(PngHeader(2, 2, 8, 6), ZlibStored(Patch(kScanLines, 0, "\x09"))),
            false},
        {"png end chunk missing", Cut(kPng, 12), false},
    };
}

TEST(MalformedImage, EachIsRefusedWithAReason)
{
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        Image image;
        // A level with width 7 marks the image, so any partial write by a refused read shows up.
        image.levels.resize(1);
        image.levels[0].width = 7;
        std::string error;
        EXPECT_FALSE(platform::ReadImage(c.file.data(), c.file.size(), &image, &error));
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.levels[0].width, 7u) << "a refused read must leave the image alone";

        ImageInfo info;
        // The header-only read must succeed exactly when the fault lies in the data alone.
        EXPECT_EQ(platform::ReadImageInfo(c.file.data(), c.file.size(), &info), !c.headerFault);
    }
}

TEST(MalformedImage, EveryShortenedFileIsRefused)
{
    // 3 x 2 top-left at 24 bits: a run of 3 fills the first row, and a raw packet of 3 fills the
    // second.
    const std::string rle = Tga(10, 3, 2, 24, 0x20, "\x82" + kPixel3 + "\x02" + kPixel3 + kPixel3 + kPixel3);
    for (const std::string& file : {kDds, kDxt, kTga, rle, kBmp32, kBmp8, kPng}) {
        Image image;
        // Each base file must read in full first, so that every failure below comes from the cut.
        ASSERT_TRUE(platform::ReadImage(file.data(), file.size(), &image));
        for (size_t size = 0; size < file.size(); ++size) {
            // A copy of exactly that size, so any read past it is caught by the sanitizer build.
            const std::vector<char> prefix(file.begin(), file.begin() + size);
            // Every length from 0 to one byte short must be refused.
            EXPECT_FALSE(platform::ReadImage(prefix.data(), prefix.size(), &image)) << "size " << size;
        }
    }
}

TEST(MalformedImage, DamagedBytesNeverCrashTheReaders)
{
    // Every byte of every file set to a few telling values: whether a damaged file still reads is not
    // the point, only that nothing reads out of bounds or claims absurd memory.
    for (const std::string& file : {kDds, kDxt, kTga, kRle, kBmp, kBmp8, kPng}) {
        for (size_t at = 0; at < file.size(); ++at) {
            for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                // A fresh copy each time, so the damage never accumulates.
                std::vector<char> damaged(file.begin(), file.end());
                damaged[at] = char(value);
                Image image;
                ImageInfo info;
                if (platform::ReadImage(damaged.data(), damaged.size(), &image)) {
                    // Whatever a damaged file claims, a successful read must hold exactly 4 bytes
                    // per pixel of its stated size.
                    EXPECT_EQ(image.levels[0].pixels.size(), size_t(image.Width()) * image.Height() * 4);
                }
                // Only crashes and out-of-bounds reads matter here, so the result is ignored.
                platform::ReadImageInfo(damaged.data(), damaged.size(), &info);
            }
        }
    }
}

} // namespace
