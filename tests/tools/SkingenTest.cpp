// skingen: the packs it writes hold exactly the skin pictures, each in the one file form every
// picture reader of the program accepts, at the sizes and frame counts the painter expects, read
// back through the program's own sprite strips; the same bytes on every run; bad arguments refused.

#include "engine/io/DataStream.h"
#include "engine/io/ResourcePack.h"
#include "platform/win32/HostPath.h"
#include "tests/support/TempDir.h"
#include "tests/tools/GeneratorRun.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/RegionBuilder.h"
#include "ui/toolkit/SpriteStrip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {
namespace skingen_test {

using tmtest::RunGenerator;

// Little-endian 16-bit read; both bytes go through uint8_t so a char above 127 does not
// sign-extend.
uint32_t U16(const std::string& b, size_t at)
{
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t U32(const std::string& b, size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

// One expected picture: its pack stem, entry name, width and the height of one frame. Frames are
// stacked, so the file is frameHeight x frames rows tall. For example, Button.tga is 31 x 108 and
// its TGA holds 18 + 31 x 108 x 4 = 13410 bytes.
struct Part {
    const char* pack;
    const char* entry;
    int width, frameHeight, frames;
    bool stretched; // odd width and frame height: stretching repeats the middle column and row
};

const Part kParts[] = {
    {"Icons", "Button.tga", 31, 27, 4, true},
    {"Icons", "CheckBox.tga", 15, 15, 4, false},
    {"Icons", "Check.tga", 15, 15, 1, false},
    {"Icons", "SLTrack.tga", 31, 7, 4, true},
    {"Icons", "SLThumb.tga", 11, 17, 4, false},
    {"Icons", "SBUp.bmp", 16, 16, 4, false},
    {"Icons", "SBDw.bmp", 16, 16, 4, false},
    {"Icons", "SBTrack.tga", 15, 15, 1, true},
    {"Icons", "SBThumb.tga", 15, 15, 4, true},
    {"Icons", "Combo.tga", 15, 13, 4, false},
    {"Icons", "MNote.tga", 14, 18, 1, false},
    {"Icons", "SF.tga", 24, 28, 1, false}, // stretched into exactly its own 24 x 28
    {"Icons", "FCLR.tga", 40, 34, 4, false},
    {"Icons", "FALL.tga", 40, 34, 4, false},
    {"Icons", "FPLR.tga", 40, 34, 4, false},
    {"Icons", "FLST.tga", 28, 22, 1, false},
    {"Icons", "XC.tga", 26, 26, 4, false},
    {"Icons", "HSL.tga", 80, 80, 1, false},
    {"Icons", "MFILE.tga", 40, 34, 4, false},
    {"Icons", "MLIST.tga", 40, 34, 4, false},
    {"Icons", "MDEL.tga", 40, 34, 4, false},
    {"Icons", "MCLR.tga", 40, 34, 4, false},
    {"Icons", "MRept.tga", 40, 34, 4, false},
    {"Icons", "MRAND.tga", 40, 34, 4, false},
    {"Icons", "MSAVE.tga", 40, 34, 4, false},
    {"Icons", "MVOL.tga", 40, 34, 4, false},
    {"Icons", "MMUTE.tga", 40, 34, 4, false},
    {"Icons", "QH.bmp", 118, 96, 1, false},
    {"System", "PopHint.tga", 33, 33, 1, true},
    {"System", "ToolBar.tga", 224, 84, 2, false}, // the menu, then the menu lit
    {"System", "TT.tga", 51, 16, 4, false}, // one row per menu item
    {"System", "F1.tga", 580, 610, 1, false},
    {"System", "Book.tga", 64, 64, 4, false},
    {"System", "Logo.tga", 270, 60, 1, false},
    {"System", "Cursor0.bmp", 32, 32, 2, false},
    {"System", "Cursor1.bmp", 32, 32, 2, false},
    {"System", "Cursor2.bmp", 32, 32, 2, false},
    {"System", "Cursor3.bmp", 32, 32, 2, false},
};

// The header of a TGA (type 2, 32 bits, bottom-left, no id, no colour map, no footer) or a BMP
// (24 bits, 54-byte header, bottom-up) of the given size.
::testing::AssertionResult PlainForm(const std::string& b, bool tga, int width, int height)
{
    // The exact size check rules out an id field, a colour map and a footer. Byte 17 = 0x08 means
    // 8 alpha bits with the top-origin bit clear, so rows are stored bottom-up.
    if (tga) {
        if (b.size() != 18 + size_t(width) * size_t(height) * 4 || b[0] != 0 || b[1] != 0 || b[2] != 2
            || U16(b, 12) != uint32_t(width) || U16(b, 14) != uint32_t(height) || b[16] != 32
            || b[17] != 0x08)
            return ::testing::AssertionFailure() << "not a plain " << width << " x " << height << " TGA";
        return ::testing::AssertionSuccess();
    }
    // BMP rows are padded to 4 bytes. QH.bmp is 118 pixels wide, so each 354-byte row is stored as
    // 356 bytes, giving 54 + 356 x 96 = 34230 bytes. The header fields checked are the data
    // offset, info size, width, positive height, 24 bits and no compression.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    if (b.size() != 54 + stride * size_t(height) || b.compare(0, 2, "BM") != 0 || U32(b, 10) != 54
        || U32(b, 14) != 40 || U32(b, 18) != uint32_t(width) || U32(b, 22) != uint32_t(height)
        || U16(b, 28) != 24 || U32(b, 30) != 0)
        return ::testing::AssertionFailure() << "not a plain " << width << " x " << height << " 24-bit BMP";
    return ::testing::AssertionSuccess();
}

// The generator runs once for the whole suite into one shared folder. Each test's SetUp then fails
// at once if that single run failed, instead of checking missing packs.
class Skingen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held through a static pointer because the suite-level hooks are static;
        // TearDownTestSuite deletes it and resets the pointer.
        s_out = new tmtest::TempDir;
        s_status = RunGenerator("skingen", "'" + s_out->path() + "'");
    }
    static void TearDownTestSuite()
    {
        delete s_out;
        s_out = nullptr;
    }
    void SetUp() override { ASSERT_EQ(0, s_status); }
    // Gives only the stem in the platform's Windows form, for ResourcePack::Open. The determinism
    // test reads the same packs as raw files named Icons.kmf and System.kmf.
    static std::string PackPath(const std::string& stem)
    {
        return platform::WindowsPath(s_out->path() + "/" + stem);
    }

    static tmtest::TempDir* s_out;
    static int s_status;
};

tmtest::TempDir* Skingen::s_out = nullptr;
int Skingen::s_status = -1;

TEST_F(Skingen, EveryPartInItsFormSizeAndFrames)
{
    for (const char* stem : {"Icons", "System"}) {
        ResourcePack pack;
        ASSERT_TRUE(pack.Open(PackPath(stem).c_str(), DataStream::ModeFile)) << stem;
        std::set<std::string> entries, expected;
        // Entry names are fetched by the index range 1 to Count.
        for (int i = 1; i <= pack.Count(); ++i)
            entries.insert(pack.EntryName(i));
        if (std::string(stem) == "System") {
            // The corner name is the one PNG: 168 x 22, 8-bit RGBA.
            expected.insert("Brinewave_Link.png");
            // The PNG width and height are big-endian at offsets 16 and 20. Bytes 19 and 23 are
            // their low bytes, and 168 and 22 both fit in one byte. Byte 25 is the colour type,
            // where 6 means RGBA.
            const DataBlock* block = pack.ReadEntry("Brinewave_Link.png");
            ASSERT_NE(nullptr, block);
            const std::string png(reinterpret_cast<const char*>(block->data), size_t(block->size));
            ASSERT_GT(png.size(), 33u);
            EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
            EXPECT_EQ(uint8_t(png[19]), 168u);
            EXPECT_EQ(uint8_t(png[23]), 22u);
            EXPECT_EQ(uint8_t(png[25]), 6u) << "RGBA";
        }
        for (const Part& part : kParts) {
            if (std::string(part.pack) != stem)
                continue;
            SCOPED_TRACE(part.entry);
            expected.insert(part.entry);
            // Any entry without ".tga" in its name is checked as a BMP.
            const bool tga = std::string(part.entry).find(".tga") != std::string::npos;
            const DataBlock* block = pack.ReadEntry(part.entry);
            ASSERT_NE(nullptr, block);
            const std::string bytes(reinterpret_cast<const char*>(block->data), size_t(block->size));
            EXPECT_TRUE(PlainForm(bytes, tga, part.width, part.frameHeight * part.frames));
            if (part.stretched) {
                EXPECT_EQ(1, part.width % 2);
                EXPECT_EQ(1, part.frameHeight % 2);
            }
            if (std::string(part.entry) == "SBTrack.tga") {
                // Starts at the first alpha byte after the 18-byte header and steps one pixel at a
                // time.
                for (size_t a = 18 + 3; a < bytes.size(); a += 4)
                    ASSERT_EQ(uint8_t(255), uint8_t(bytes[a])) << "the track is painted over itself: opaque";
            }
            // The states differ from each other.
            const size_t frameBytes = size_t(part.width) * size_t(part.frameHeight) * (tga ? 4 : 3);
            // Each earlier frame is compared with the frame at the end of the file. The size guard
            // keeps substr from starting before the data when the form check already failed. BMP
            // frames are measured without row padding, which is exact for the multi-frame BMPs
            // because 16- and 32-pixel rows are already 48 and 96 bytes.
            for (int f = 1; f < part.frames && frameBytes * size_t(part.frames) + 54 <= bytes.size(); ++f)
                EXPECT_NE(bytes.substr(bytes.size() - frameBytes, frameBytes),
                    bytes.substr(bytes.size() - frameBytes * size_t(f + 1), frameBytes))
                    << "frame " << f;

            SpriteStrip strip;
            // The frame count is passed in, so the reader divides the strip itself and the checked
            // width, frame height and depth are its own results.
            ASSERT_TRUE(strip.Load(part.frames, part.entry, &pack)) << "the program's reader takes it";
            EXPECT_EQ(part.width, strip.Width());
            EXPECT_EQ(part.frameHeight, strip.FrameHeight());
            EXPECT_EQ(tga ? 32 : 24, strip.BitsPerPixel());
        }
        EXPECT_EQ(expected, entries);
    }
}

TEST_F(Skingen, WritesTheSameBytesOnEveryRun)
{
    tmtest::TempDir again;
    ASSERT_EQ(0, RunGenerator("skingen", "'" + again.path() + "'"));
    // Compared byte for byte, so any run-dependent byte in either pack fails the test.
    for (const char* pack : {"Icons.kmf", "System.kmf"}) {
        std::string first, second;
        ASSERT_TRUE(tmtest::ReadFile(s_out->file(pack), &first));
        ASSERT_TRUE(tmtest::ReadFile(again.file(pack), &second));
        EXPECT_TRUE(first == second) << pack;
    }
}

TEST(SkingenArguments, AreRefusedWithoutWritingAnything)
{
    tmtest::TempDir dir;
    // Exit code 2 means the number of arguments was wrong (none, or three). Exit code 1 means the
    // arguments were usable in count but the inputs were not.
    EXPECT_EQ(2, RunGenerator("skingen", ""));
    EXPECT_EQ(2, RunGenerator("skingen", "a b c"));
    ASSERT_TRUE(tmtest::WriteFile(dir.file("file"), "x"));
    EXPECT_EQ(1, RunGenerator("skingen", "'" + dir.file("file") + "'"))
        << "a file where the folder should be";
    // The second argument is a layout text given without its .txt extension. With no such text the
    // run fails before the out folder is created.
    EXPECT_EQ(1, RunGenerator("skingen", "'" + dir.file("out") + "' '" + dir.file("none") + "'"))
        << "no layout text";
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    // A one-line layout whose size exceeds the limit the failure message names. It too must leave
    // no out folder.
    ASSERT_TRUE(tmtest::WriteFile(dir.file("Small.txt"), "9008 0 0 700 500\n"));
    EXPECT_EQ(1, RunGenerator("skingen", "'" + dir.file("out") + "' '" + dir.file("Small") + "'"))
        << "larger than 640 x 480";
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

TEST(SkingenLayout, PaintsTheLayoutItsShapeAndTheCyclePictureFromTheText)
{
    tmtest::TempDir dir;
    // Uses the layout text from the source tree, so this test needs TM_SOURCE_DIR as well as the
    // built tools.
    const char* source = std::getenv("TM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(
        0, RunGenerator("skingen", "'" + dir.path() + "' '" + std::string(source) + "/data/layout/Layout'"));
    DibImage layout, epic;
    ASSERT_TRUE(layout.LoadBmp(
        platform::WindowsPath(dir.file("Layout/Layout.bmp")).c_str(), DataStream::ModeFile, nullptr));
    EXPECT_EQ(layout.Width(), 600);
    EXPECT_EQ(layout.Height(), 360);
    EXPECT_EQ(layout.BitsPerPixel(), 24) << "the only depth the layout reader takes";
    ASSERT_TRUE(epic.LoadBmp(
        platform::WindowsPath(dir.file("Layout/EpicMode.bmp")).c_str(), DataStream::ModeFile, nullptr));
    EXPECT_EQ(epic.Width(), 560) << "the panel's size";
    EXPECT_EQ(epic.Height(), 260);
    // The cache describes the picture's shape: the magenta key outside, the glass inside.
    RegionBuilder fromMask, fromCache;
    // Builds one region from the picture's magenta key and one from the written cache at the
    // picture's 600 x 360 size. An XOR of the two that comes out empty means they cover exactly
    // the same pixels.
    ASSERT_TRUE(fromMask.FromMask(layout, RGB(255, 0, 255)));
    ASSERT_TRUE(fromCache.LoadCache(platform::WindowsPath(dir.file("Layout/Layout.rgn")).c_str(),
        DataStream::ModeFile, nullptr, 600, 360));
    // An empty rectangle region serves only as the XOR destination and is deleted after the
    // comparison.
    HRGN difference = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(difference, fromMask.Region(), fromCache.Region(), RGN_XOR), NULLREGION);
    DeleteObject(difference);
}

} // namespace skingen_test
} // namespace
