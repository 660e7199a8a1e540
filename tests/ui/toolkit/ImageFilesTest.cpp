// The BMP, TGA and region cache readers: what they accept draws the same picture whatever the
// row order or header form, and what they cannot read is refused with nothing kept.

#include "engine/io/DataStream.h"
#include "engine/io/ResourcePack.h"
#include "platform/win32/kernel/ModuleResources.h"
#include "tests/support/TempDir.h"
#include "tests/ui/toolkit/ToolkitFiles.h"
#include "tools/packtool/PackWriter.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/RegionBuilder.h"
#include "ui/toolkit/SpriteStrip.h"

#include <gtest/gtest.h>

#include <functional>

using namespace toolkittest;

namespace {

// Plain 0xRRGGBB values with no alpha byte, the form that Canvas::Rgb and At report.
const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0,
               kGrey = 0x808080;
// Opaque in the alpha byte, as 32-bit files carry it.
const Picture kPicture = {{0xFF000000 | kRed, 0xFF000000 | kGreen, 0xFF000000 | kBlue},
    {0xFF000000 | kWhite, 0xFF000000 | kBlack, 0xFF000000 | kGrey}};
// Each entry is an index into kPalette, so the 8-bit file draws the same picture as kPicture:
// index 0 is kRed and index 4 is kBlack.
const Picture kIndexed = {{0, 1, 2}, {3, 4, 5}};
// Only six entries, which gives the "short colour table" case a table smaller than the 256 an
// 8-bit depth allows.
const std::vector<uint32_t> kPalette = {kRed, kGreen, kBlue, kWhite, kBlack, kGrey};

// infoSize 40 is the size of the standard BITMAPINFOHEADER; gap puts that many extra bytes before
// the pixels; only 8-bit forms get the palette.
BmpForm Form(int bits, bool topDown = false, uint32_t infoSize = 40, uint32_t gap = 0)
{
    BmpForm form;
    form.bits = bits;
    form.topDown = topDown;
    form.infoSize = infoSize;
    form.gap = gap;
    if (bits == 8)
        form.palette = kPalette;
    return form;
}

struct Accepted {
    const char* name;
    std::string bytes;
    bool tga;
};

} // namespace

// Each accepted form is loaded and drawn at (1,1) on a 5 x 4 canvas, and must give the same 3 x 2
// picture inside a one-pixel border of background.
TEST(ImageFiles, EveryAcceptedFormDrawsThePictureTopRowFirst)
{
    const Accepted cases[] = {
        {"24-bit bottom-up", BmpFile(kPicture, Form(24)), false},
        {"24-bit top-down", BmpFile(kPicture, Form(24, true)), false},
        {"32-bit", BmpFile(kPicture, Form(32)), false},
        {"8-bit with a short colour table", BmpFile(kIndexed, Form(8)), false},
        {"longer info header, pixels after a gap", BmpFile(kPicture, Form(24, false, 124, 10)), false},
        {"TGA with bytes after the pixels", TgaFile(kPicture, 32, 2, std::string(26, 'x')), true},
    };
    tmtest::TempDir dir;
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases reuse one path, and each case overwrites the file written by the case before
        // it.
        const std::string path = dir.file("picture");
        ASSERT_TRUE(tmtest::WriteFile(path, c.bytes));
        DibImage image;
        ASSERT_TRUE(c.tga ? image.LoadTga(path.c_str(), DataStream::ModeFile, nullptr)
                          : image.LoadBmp(path.c_str(), DataStream::ModeFile, nullptr));
        EXPECT_EQ(3, image.Width());
        // The 0x123456 background shows up any pixel drawn outside the 3 x 2 area, and a flipped
        // picture would put the white row first.
        Canvas canvas(5, 4, 0x00123456);
        image.DrawAt(canvas.dc(), 1, 1);
        const Picture expected = {{0x123456, 0x123456, 0x123456, 0x123456, 0x123456},
            {0x123456, kRed, kGreen, kBlue, 0x123456}, {0x123456, kWhite, kBlack, kGrey, 0x123456},
            {0x123456, 0x123456, 0x123456, 0x123456, 0x123456}};
        // The top row of the picture always comes out red, whether the file stores its rows
        // bottom-up or top-down.
        EXPECT_EQ(expected, canvas.Rgb());

        // A part counts from the top-left, at the natural size and stretched.
        Canvas part(2, 2, 0);
        // From the results, this copies the part that starts at column 1 of row 1, two pixels wide
        // and one high, to (0,0), giving kBlack then kGrey.
        image.DrawPart(part.dc(), 0, 0, 1, 1, 2, 1);
        EXPECT_EQ(kBlack, part.At(0, 0));
        EXPECT_EQ(kGrey, part.At(1, 0));
        const RECT whole {0, 0, 2, 2}, topRight {2, 0, 3, 1};
        // topRight picks the single pixel at column 2 of row 0, kBlue, and stretches it over the
        // whole 2 x 2 canvas.
        ASSERT_TRUE(DrawDib(part.dc(), whole, image.Block(), &topRight));
        EXPECT_EQ((Picture {{kBlue, kBlue}, {kBlue, kBlue}}), part.Rgb());
    }
}

TEST(ImageFiles, PicturesComeFromPackEntriesAndProgramResources)
{
    // The TGA is two rows high, which fixes the frame heights checked below.
    const std::string tga = TgaFile(kPicture);
    std::vector<uint8_t> pack;
    std::string error;
    // The pack holds one deflated entry; on failure the builder's error text is streamed into the
    // message.
    ASSERT_TRUE(packtool::BuildPack("Icons",
        {{"Button.tga", std::vector<uint8_t>(tga.begin(), tga.end()), packtool::EntryForm::Deflated}}, false,
        &pack, &error))
        << error;
    DataBlock block;
    block.size = int32_t(pack.size());
    block.data = pack.data();
    ResourcePack icons;
    ASSERT_TRUE(icons.Open("Icons", 1, &block));
    SpriteStrip fromPack;
    EXPECT_TRUE(fromPack.Load(2, "Button.tga", &icons));
    // A picture two rows high split into 2 frames gives frames one row high; an entry name the
    // pack lacks makes Load return false.
    EXPECT_EQ(1, fromPack.FrameHeight());
    EXPECT_FALSE(fromPack.Load(2, "Missing.tga", &icons));
    block.data = nullptr;

    // The same bytes are registered as an RCDATA resource so that ModeResource finds them by name,
    // and they are unregistered at the end so later tests do not see them.
    platform::RegisterResource(RT_RCDATA, "Logo.tga", tga.data(), DWORD(tga.size()));
    SpriteStrip logo;
    EXPECT_TRUE(logo.Load(1, "Logo.tga", nullptr, DataStream::ModeResource));
    // One frame of a picture two rows high gives a frame height of 2.
    EXPECT_EQ(2, logo.FrameHeight());
    platform::UnregisterResource(RT_RCDATA, "Logo.tga");
}

namespace {

enum class Reader { Bmp, Tga, Region };

struct Malformed {
    const char* name;
    Reader reader;
    // A function, so each case builds its bytes only when the loop reaches it.
    std::function<std::string()> bytes;
};

std::string Bmp24()
{
    return BmpFile(kPicture, Form(24));
}

// Patches a sound 24-bit file at byte offset at, with 32 bits, or with 16 bits when wide is false;
// offsets follow the standard BMP header (18 width, 22 height, 26 planes, 28 bits, 30
// compression).
std::string BmpWith(size_t at, uint32_t value, bool wide = true)
{
    std::string file = Bmp24();
    if (wide)
        PutU32(file, at, value);
    else
        PutU16(file, at, value);
    return file;
}

// Overwrites one byte of a sound TGA header: offset 1 is the colour-map type, 2 the image type and
// 12 the width.
std::string TgaWith(size_t at, char value)
{
    std::string file = TgaFile(kPicture);
    file[at] = value;
    return file;
}

// A region cache: the length, a header and count rectangles, then the 36 zero bytes.
std::string RegionFile(uint32_t count, uint32_t headerSize = 32, uint32_t type = 1, int64_t length = -1)
{
    // Four u32 fields plus 16 zero bytes make the 32-byte header; count*16 is the size of the
    // rectangle data, since each rectangle is four u32 values.
    std::string body = U32(headerSize) + U32(type) + U32(count) + U32(count * 16) + std::string(16, '\0');
    // No more than 8 rectangles are written, whatever count says, so a large count claims more
    // rectangles than the file holds; rectangle i is (0, i, 4, i+1).
    for (uint32_t i = 0; i < count && i < 8; ++i)
        body += U32(0) + U32(i) + U32(4) + U32(i + 1);
    body += std::string(36, '\0');
    // A length of -1 gives the true body size, for example 32 + 32 + 36 = 100 for two rectangles;
    // any other value is written as given, so cases can state a wrong length.
    return U32(length < 0 ? uint32_t(body.size()) : uint32_t(length)) + body;
}

} // namespace

// Each case first loads a sound file into the same object; the failed load must leave no block,
// width or height, so the earlier picture is dropped as well.
TEST(ImageFiles, MalformedFilesAreRefusedAndLeaveNothingBehind)
{
    const Malformed cases[] = {
        {"BMP without the signature", Reader::Bmp, [] { return BmpWith(0, 'B' | 'A' << 8, false); }},
        {"BMP cut inside the header", Reader::Bmp, [] { return Bmp24().substr(0, 30); }},
        {"BMP cut inside the pixels", Reader::Bmp, [] { return Bmp24().substr(0, Bmp24().size() - 2); }},
        {"BMP whose size overflows", Reader::Bmp,
            [] {
                // Width and height are both 0x40000000, so the pixel count is 2^60.
                std::string f = BmpWith(18, 0x40000000);
                PutU32(f, 22, 0x40000000);
                return f;
            }},
        {"BMP whose pixel bytes pass 64 bits", Reader::Bmp,
            [] {
                // The file is cut to 54 bytes, the two standard headers only, so the check has to
                // fail on the stated size before any pixels are read.
                std::string f = BmpWith(18, 0x7FFFFFFF);
                PutU32(f, 22, 0x7FFFFFFF);
                PutU16(f, 28, 32);
                return f.substr(0, 54);
            }},
        {"BMP of negative width", Reader::Bmp, [] { return BmpWith(18, uint32_t(-3)); }},
        {"BMP of height 0", Reader::Bmp, [] { return BmpWith(22, 0); }},
        {"BMP of the lowest height", Reader::Bmp, [] { return BmpWith(22, 0x80000000u); }},
        {"BMP run-length compressed", Reader::Bmp, [] { return BmpWith(30, 1); }},
        {"BMP of 2 bits per pixel", Reader::Bmp, [] { return BmpWith(28, 2, false); }},
        {"BMP of two planes", Reader::Bmp, [] { return BmpWith(26, 2, false); }},
        {"BMP with more colours than its depth", Reader::Bmp,
            [] {
                std::string f = BmpFile(kIndexed, Form(8));
                // Offset 46 is the colours-used field; 300 is more than the 256 an 8-bit depth can
                // index.
                PutU32(f, 46, 300);
                return f;
            }},
        {"BMP whose pixels start inside the header", Reader::Bmp, [] { return BmpWith(10, 20); }},
        {"BMP with a 12-byte core header", Reader::Bmp, [] { return BmpWith(14, 12); }},
        {"BMP whose info header runs past the end", Reader::Bmp, [] { return BmpWith(14, 0xFFFFFFF0u); }},
        {"TGA run-length encoded", Reader::Tga, [] { return TgaWith(2, 10); }},
        {"TGA of 24 bits", Reader::Tga, [] { return TgaFile(kPicture, 24); }},
        {"TGA with fewer pixels than its size", Reader::Tga,
            [] { return TgaFile(kPicture).substr(0, 18 + 20); }},
        {"TGA of width 0", Reader::Tga, [] { return TgaWith(12, 0); }},
        {"TGA with a colour map", Reader::Tga,
            [] {
                // The colour-map type is set to 1 and the image type to 1.
                std::string f = TgaWith(1, 1);
                f[2] = 1;
                return f;
            }},
        {"TGA cut inside the header", Reader::Tga, [] { return TgaFile(kPicture).substr(0, 10); }},
        {"region file of 3 bytes", Reader::Region, [] { return std::string("\x10\0\0", 3); }},
        {"region length below the header", Reader::Region, [] { return RegionFile(2, 32, 1, 16); }},
        {"region length past the end", Reader::Region, [] { return RegionFile(2, 32, 1, 10000); }},
        {"region with more rectangles than bytes", Reader::Region, [] { return RegionFile(1000); }},
        {"region count that overflows 32 bits", Reader::Region, [] { return RegionFile(0x10000000); }},
        {"region of another type", Reader::Region, [] { return RegionFile(2, 32, 2); }},
        {"region header of another size", Reader::Region, [] { return RegionFile(2, 40); }},
        {"region without rectangles", Reader::Region, [] { return RegionFile(0); }},
    };
    tmtest::TempDir dir;
    const std::string good = dir.file("good"), bad = dir.file("bad");
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tmtest::WriteFile(bad, c.bytes()));
        // A sound two-rectangle cache is loaded first, so a null Region() after the bad load shows
        // that the earlier region was dropped.
        if (c.reader == Reader::Region) {
            ASSERT_TRUE(tmtest::WriteFile(good, RegionFile(2)));
            RegionBuilder region;
            ASSERT_TRUE(region.LoadCache(good.c_str(), DataStream::ModeFile, nullptr));
            EXPECT_FALSE(region.LoadCache(bad.c_str(), DataStream::ModeFile, nullptr));
            EXPECT_EQ(nullptr, region.Region());
            continue;
        }
        const bool tga = c.reader == Reader::Tga;
        ASSERT_TRUE(tmtest::WriteFile(good, tga ? TgaFile(kPicture) : Bmp24()));
        DibImage image;
        // Captures image and tga by reference, so the sound load and the bad load go into the same
        // image.
        auto load = [&](const std::string& path) {
            return tga ? image.LoadTga(path.c_str(), DataStream::ModeFile, nullptr)
                       : image.LoadBmp(path.c_str(), DataStream::ModeFile, nullptr);
        };
        ASSERT_TRUE(load(good));
        EXPECT_FALSE(load(bad));
        EXPECT_EQ(nullptr, image.Block());
        EXPECT_EQ(0, image.Width());
        EXPECT_EQ(0, image.Height());
    }
}
