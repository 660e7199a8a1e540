// Window shapes from mask pictures and the region cache file.

#include "ui/toolkit/RegionBuilder.h"
#include "engine/io/DataStream.h"
#include "tests/support/TempDir.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/DibImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Found by the comparison of RECT vectors, so it stays in RECT's own (the global) namespace.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {
namespace region_builder_test {

const COLORREF kKey = RGB(255, 0, 255);

// A 24-bit mask whose rows from the top are strings: 'K' is the key colour, anything else not.
void MakeMask(DibImage& image, const std::vector<std::string>& rows, bool topDown, int bits = 24)
{
    const int height = int(rows.size()), width = int(rows[0].size());
    ASSERT_TRUE(image.Create(width, topDown ? -height : height, bits));
    DibLock lock(image.Block());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = lock.RowFromTop(y) + x * (bits / 8);
            const bool key = rows[size_t(y)][size_t(x)] == 'K';
            p[0] = key ? 255 : 10; // blue
            p[1] = key ? 0 : 20;
            p[2] = key ? 255 : 30; // red
        }
}

std::vector<RECT> RectsOf(HRGN region)
{
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<uint8_t> data(size);
    if (size == 0 || GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) == 0)
        return {};
    RGNDATAHEADER header;
    std::memcpy(&header, data.data(), sizeof(header));
    std::vector<RECT> rects(header.nCount);
    std::memcpy(rects.data(), data.data() + sizeof(header), rects.size() * sizeof(RECT));
    return rects;
}

TEST(RegionBuilder, MaskRunsBecomeTheRegion)
{
    const std::vector<std::string> mask = {"K..K", "....", ".K.K"};
    const std::vector<RECT> expected = {{1, 0, 3, 1}, {0, 1, 4, 2}, {0, 2, 1, 3}, {2, 2, 3, 3}};
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        DibImage image;
        MakeMask(image, mask, topDown);
        RegionBuilder builder;
        ASSERT_TRUE(builder.FromMask(image, kKey));
        EXPECT_EQ(expected, RectsOf(builder.Region()));
    }

    RegionBuilder builder;
    DibImage allKey, deep;
    MakeMask(allKey, {"KK", "KK"}, false);
    EXPECT_FALSE(builder.FromMask(allKey, kKey));
    MakeMask(deep, {"..", ".."}, false, 32);
    EXPECT_FALSE(builder.FromMask(deep, kKey));
    EXPECT_EQ(nullptr, builder.Region());
}

TEST(RegionBuilder, CacheFileRoundTrip)
{
    // 10 000 rows whose runs shift left and right, so no two rows merge: 10 000 rectangles, more
    // than one read of the cache can take at once.
    std::vector<std::string> large;
    for (int y = 0; y < 10000; ++y)
        large.push_back(y % 2 ? "K...K" : "...KK");
    const std::vector<std::vector<std::string>> masks = {{"K..K", "....", ".K.K"}, large};
    tmtest::TempDir dir;
    for (const auto& mask : masks) {
        SCOPED_TRACE(testing::Message() << mask.size() << " rows");
        DibImage image;
        MakeMask(image, mask, false);
        RegionBuilder built;
        ASSERT_TRUE(built.FromMask(image, kKey));
        const std::vector<RECT> rects = RectsOf(built.Region());
        ASSERT_EQ(mask.size() == 3 ? 4u : 10000u, rects.size());

        const std::string path = dir.file("Layout.rgn");
        ASSERT_TRUE(built.SaveCache(path.c_str()));
        std::string file;
        ASSERT_TRUE(tmtest::ReadFile(path, &file));
        const uint32_t dataSize = GetRegionData(built.Region(), 0, nullptr);
        uint32_t length;
        std::memcpy(&length, file.data(), 4);
        EXPECT_EQ(dataSize + 36, length);
        ASSERT_EQ(4 + length, file.size());
        EXPECT_EQ(std::string(36, '\0'), file.substr(file.size() - 36));

        RegionBuilder loaded;
        ASSERT_TRUE(loaded.LoadCache(path.c_str(), DataStream::ModeFile, nullptr));
        EXPECT_EQ(rects, RectsOf(loaded.Region()));
    }

    RegionBuilder empty;
    EXPECT_FALSE(empty.SaveCache(dir.file("none.rgn").c_str()));
    EXPECT_FALSE(empty.LoadCache(dir.file("none.rgn").c_str(), DataStream::ModeFile, nullptr));
}

// The cache is written like the settings record: a fresh file renamed over it. A link at the
// cache's name or at its new file's name is replaced, never written through; where the folder
// cannot be written, nothing is.
TEST(RegionBuilder, TheCacheIsNeverWrittenThroughALink)
{
    DibImage image;
    MakeMask(image, {"K..K", "....", ".K.K"}, false);
    RegionBuilder built;
    ASSERT_TRUE(built.FromMask(image, kKey));
    tmtest::TempDir dir, outside;
    const std::string path = dir.file("Layout.rgn");
    for (const std::string& planted : {path, path + ".new"}) {
        ASSERT_TRUE(tmtest::WriteFile(outside.file("precious"), "keep me"));
        std::filesystem::remove(path);
        std::filesystem::create_symlink(outside.file("precious"), planted);
        ASSERT_TRUE(built.SaveCache(path.c_str())) << planted;
        std::string text;
        ASSERT_TRUE(tmtest::ReadFile(outside.file("precious"), &text));
        EXPECT_EQ(text, "keep me") << planted;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        EXPECT_TRUE(tmtest::NamesStartingWith(dir.path(), "Layout.rgn.new").empty());
        RegionBuilder loaded;
        EXPECT_TRUE(loaded.LoadCache(path.c_str(), DataStream::ModeFile, nullptr));
    }
    // No folder can be made in /proc, whoever runs the test.
    EXPECT_FALSE(built.SaveCache("/proc/self/Layout.rgn"));
    EXPECT_FALSE(std::filesystem::exists("/proc/self/Layout.rgn.new"));
}

// A cache file as SaveCache lays it out, holding the rectangles given.
std::string CacheFile(const std::vector<RECT>& rects)
{
    RGNDATAHEADER header {};
    header.dwSize = sizeof(header);
    header.iType = RDH_RECTANGLES;
    header.nCount = DWORD(rects.size());
    header.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    const uint32_t length = uint32_t(sizeof(header) + rects.size() * sizeof(RECT) + 36);
    std::string file(reinterpret_cast<const char*>(&length), 4);
    file.append(reinterpret_cast<const char*>(&header), sizeof(header));
    file.append(reinterpret_cast<const char*>(rects.data()), rects.size() * sizeof(RECT));
    return file + std::string(36, '\0');
}

// n columns one pixel wide and n high, each a row lower and two columns further right: every
// rectangle crosses n of the 2n - 1 bands they cut the region into, n x n in all.
std::vector<RECT> Staircase(int n)
{
    std::vector<RECT> rects;
    for (int i = 0; i < n; ++i)
        rects.push_back(RECT {2 * i, i, 2 * i + 1, i + n});
    return rects;
}

TEST(RegionBuilder, ACacheMustFitItsWindowAndTheBandLimit)
{
    const int limitSide = 512; // 512 x 512 band crossings: exactly the limit
    static_assert(RegionBuilder::kMaxCacheRects == 512u * 512u, "the staircase below sits on the limit");
    const struct {
        const char* name;
        std::vector<RECT> rects;
        int width, height;
        bool loads;
    } cases[] = {
        {"inside its window", {{0, 0, 4, 1}, {1, 1, 3, 3}}, 4, 3, true},
        {"one column too wide", {{0, 0, 4, 1}, {1, 1, 3, 3}}, 3, 3, false},
        {"one row too high", {{0, 0, 4, 1}, {1, 1, 3, 3}}, 4, 2, false},
        {"left of the window", {{-1, 0, 2, 1}}, 4, 3, false},
        {"above the window", {{0, -1, 2, 1}}, 4, 3, false},
        {"an empty rectangle", {{0, 0, 2, 1}, {2, 1, 2, 2}}, 4, 3, false},
        {"an inverted rectangle", {{3, 0, 1, 1}}, 4, 3, false},
        {"past the largest window when none is named", {{0, 0, RegionBuilder::kMaxCacheSide + 1, 1}}, 0, 0,
            false},
        {"a staircase on the band limit", Staircase(limitSide), 2 * limitSide, 2 * limitSide, true},
        {"a staircase past the band limit", Staircase(limitSide + 1), 2 * limitSide + 2, 2 * limitSide + 2,
            false},
        // 64 KB that would take gigabytes: a damaged or hostile cache is refused at once.
        {"a staircase of 4000 columns", Staircase(4000), 8000, 8000, false},
    };
    tmtest::TempDir dir;
    const std::string path = dir.file("Layout.rgn");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tmtest::WriteFile(path, CacheFile(c.rects)));
        RegionBuilder builder;
        const bool loaded = c.width
            ? builder.LoadCache(path.c_str(), DataStream::ModeFile, nullptr, c.width, c.height)
            : builder.LoadCache(path.c_str(), DataStream::ModeFile, nullptr);
        EXPECT_EQ(c.loads, loaded);
        EXPECT_EQ(c.loads, builder.Region() != nullptr);
    }
}

} // namespace region_builder_test
} // namespace
