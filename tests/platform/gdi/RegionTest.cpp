// Region algebra and region data.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// Defined at global scope so that EXPECT_EQ can compare vectors of RECT. All four edges must
// match.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// The first call, with no buffer, returns the byte count needed, and the second fills the buffer.
// Then nCount rectangles are copied out of Buffer. An empty region yields a bare header with
// nCount 0, and the copy is skipped.
std::vector<RECT> RectsOf(HRGN region)
{
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<uint8_t> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    EXPECT_EQ(GetRegionData(region, size, data), size);
    std::vector<RECT> rects(data->rdh.nCount);
    if (!rects.empty())
        std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
    return rects;
}

std::string Describe(const std::vector<RECT>& rects)
{
    std::string s;
    for (const RECT& r : rects)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
            + std::to_string(r.bottom) + ")";
    return s;
}

// Region data as the cache file stores it: header, then the rectangles.
std::vector<uint8_t> DataFor(
    const std::vector<RECT>& rects, DWORD headerSize = sizeof(RGNDATAHEADER), DWORD type = RDH_RECTANGLES)
{
    // The buffer always has a real-sized header, but dwSize and iType take the arguments, so a
    // test can write a header that lies. nRgnSize is 16 bytes per rectangle, and rcBound is left
    // all zero.
    std::vector<uint8_t> bytes(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER header {headerSize, type, DWORD(rects.size()), DWORD(rects.size() * sizeof(RECT)), {}};
    std::memcpy(bytes.data(), &header, sizeof(header));
    if (!rects.empty())
        std::memcpy(bytes.data() + sizeof(header), rects.data(), rects.size() * sizeof(RECT));
    return bytes;
}

} // namespace

// a is (0,0,10,10) and b is (5,5,15,15). Their union splits into three y bands: 0 to 5 holds only
// a, 5 to 10 joins both into 0 to 15, and 10 to 15 holds only b. A single rectangle is expected as
// SIMPLEREGION, several as COMPLEXREGION.
TEST(Region, CombinesOverlappingRectanglesIntoBands)
{
    struct Case {
        int mode;
        int kind;
        std::vector<RECT> expected;
    };
    const Case cases[] = {
        {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
    };
    // Fresh regions are made each round, because the previous mode overwrote out.
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15),
             out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        const std::vector<RECT> got = RectsOf(out);
        EXPECT_EQ(got, c.expected) << c.mode << ": " << Describe(got);
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST(Region, TouchingPiecesJoinAndEmptyResultsAreNullRegions)
{
    HRGN left = CreateRectRgn(0, 0, 5, 5), right = CreateRectRgn(5, 0, 10, 5),
         below = CreateRectRgn(0, 5, 10, 8);
    // left and right share the edge x = 5, and the result must be the single rectangle (0,0,10,5).
    // below then shares its whole top edge, which gives (0,0,10,8).
    ASSERT_EQ(CombineRgn(left, left, right, RGN_OR), SIMPLEREGION);
    ASSERT_EQ(CombineRgn(left, left, below, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(RectsOf(left), (std::vector<RECT> {{0, 0, 10, 8}}));
    // XOR of a region with itself is empty, so its data is then a bare header.
    EXPECT_EQ(CombineRgn(left, left, left, RGN_XOR), NULLREGION);
    EXPECT_EQ(GetRegionData(left, 0, nullptr), sizeof(RGNDATAHEADER));
    // Moving (5,0,10,5) 3 right and 2 up gives (8,-2,13,3).
    EXPECT_EQ(OffsetRgn(right, 3, -2), SIMPLEREGION);
    EXPECT_EQ(RectsOf(right), (std::vector<RECT> {{8, -2, 13, 3}}));
    EXPECT_EQ(CombineRgn(left, right, nullptr, RGN_OR), ERROR);
    DeleteObject(left);
    DeleteObject(right);
    DeleteObject(below);
}

// Random rectangles and operations against a pixel model; the lists must also be in canonical form.
TEST(Region, AlgebraMatchesAPixelModel)
{
    constexpr int W = 40, H = 30;
    // The fixed seed draws the same rectangles on every run, so a failure repeats.
    std::mt19937 random(1234);
    // Each rectangle is at least 1 by 1 and ends inside the grid. For example, a left of 38 gives
    // a right of 39 or 40.
    auto rect = [&] {
        int l = int(random() % W), t = int(random() % H);
        return RECT {l, t, l + 1 + int(random() % (W - l)), t + 1 + int(random() % (H - t))};
    };
    for (int round = 0; round < 30; ++round) {
        std::vector<char> model(W * H, 0);
        const RECT first = rect();
        HRGN region = CreateRectRgn(first.left, first.top, first.right, first.bottom);
        for (int y = first.top; y < first.bottom; ++y)
            for (int x = first.left; x < first.right; ++x)
                model[size_t(y * W + x)] = 1;
        for (int step = 0; step < 8; ++step) {
            const RECT r = rect();
            // RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF are consecutive values, so this picks one of
            // the four. The last branch of the model below stands for RGN_DIFF.
            const int mode = RGN_AND + int(random() % 4);
            HRGN other = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            CombineRgn(region, region, other, mode);
            DeleteObject(other);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool a = model[size_t(y * W + x)],
                               b = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    model[size_t(y * W + x)] = mode == RGN_AND ? a && b
                        : mode == RGN_OR                       ? a || b
                        : mode == RGN_XOR                      ? a != b
                                                               : a && !b;
                }
        }
        // Each rectangle is painted into drawn. A pixel painted twice means an overlap, and drawn
        // must finally equal the model pixel for pixel.
        const std::vector<RECT> rects = RectsOf(region);
        std::vector<char> drawn(W * H, 0);
        for (size_t i = 0; i < rects.size(); ++i) {
            const RECT& r = rects[i];
            ASSERT_TRUE(r.left < r.right && r.top < r.bottom);
            // Within a band, rectangles share top and bottom and leave a gap between them, since
            // touching ones would have been merged. A new band starts at or below the bottom of
            // the previous one.
            if (i > 0) {
                const RECT& p = rects[i - 1];
                // Same band: sorted and apart. New band: below the last one.
                if (p.top == r.top)
                    ASSERT_TRUE(p.bottom == r.bottom && p.right < r.left) << Describe(rects);
                else
                    ASSERT_TRUE(p.bottom <= r.top) << Describe(rects);
            }
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    ASSERT_EQ(drawn[size_t(y * W + x)], 0) << "overlap";
                    drawn[size_t(y * W + x)] = 1;
                }
        }
        ASSERT_EQ(drawn, model) << "round " << round;
        DeleteObject(region);
    }
}

TEST(Region, DataRoundTripsAndPiecesAddUpToTheWhole)
{
    // 10,000 one-pixel-high runs, as a mask of a skin makes them.
    std::vector<RECT> runs;
    // 2500 rows of 4 runs each. Run k spans k*10 + y%3 to k*10 + 5 + y%7, so the rightmost reaches
    // 30 + 5 + 6 = 41, the right edge of rcBound checked below.
    for (int y = 0; y < 2500; ++y)
        for (int k = 0; k < 4; ++k)
            runs.push_back(RECT {k * 10 + (y % 3), y, k * 10 + 5 + (y % 7), y + 1});
    std::vector<uint8_t> all = DataFor(runs);
    HRGN whole = ExtCreateRegion(nullptr, DWORD(all.size()), reinterpret_cast<RGNDATA*>(all.data()));
    ASSERT_NE(whole, nullptr);

    HRGN pieces = CreateRectRgn(0, 0, 0, 0);
    // Pieces hold at most 4094 rectangles, so the 10,000 runs make pieces of 4094, 4094 and 1812.
    // Each piece is built on its own and ORed in, and the result must give the same rectangles as
    // the whole.
    for (size_t start = 0; start < runs.size(); start += 4094) {
        const size_t count = std::min<size_t>(4094, runs.size() - start);
        std::vector<uint8_t> piece
            = DataFor(std::vector<RECT>(runs.begin() + long(start), runs.begin() + long(start + count)));
        HRGN part = ExtCreateRegion(nullptr, DWORD(piece.size()), reinterpret_cast<RGNDATA*>(piece.data()));
        ASSERT_NE(part, nullptr);
        CombineRgn(pieces, pieces, part, RGN_OR);
        DeleteObject(part);
    }
    const std::vector<RECT> expected = RectsOf(whole);
    EXPECT_EQ(RectsOf(pieces), expected);

    // Exported data makes the same region again, with the header filled in.
    const DWORD size = GetRegionData(whole, 0, nullptr);
    std::vector<uint8_t> exported(size + 36, 0);
    auto* data = reinterpret_cast<RGNDATA*>(exported.data());
    // A buffer one byte too small makes the call fail with 0.
    ASSERT_EQ(GetRegionData(whole, size - 1, data), 0u);
    // With room to spare, the test expects the passed buffer size to be returned.
    ASSERT_EQ(GetRegionData(whole, DWORD(exported.size()), data), DWORD(exported.size()));
    // 32 is the size of RGNDATAHEADER, and 16 the size of RECT.
    EXPECT_EQ(data->rdh.dwSize, 32u);
    EXPECT_EQ(data->rdh.iType, DWORD(RDH_RECTANGLES));
    EXPECT_EQ(data->rdh.nRgnSize, data->rdh.nCount * 16);
    EXPECT_EQ(data->rdh.rcBound, (RECT {0, 0, 41, 2500}));
    HRGN again = ExtCreateRegion(nullptr, size, data);
    EXPECT_EQ(RectsOf(again), expected);
    DeleteObject(whole);
    DeleteObject(pieces);
    DeleteObject(again);
}

TEST(Region, ExtCreateRegionRefusesDataItCannotTrust)
{
    const std::vector<RECT> two {{0, 0, 4, 4}, {6, 0, 8, 4}};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DWORD size;
    };
    std::vector<uint8_t> good = DataFor(two);
    // nCount sits at byte 8 of the header, after dwSize and iType. 0x10000001 rectangles of 16
    // bytes each make 0x100000010 bytes, whose low 32 bits are 16.
    std::vector<uint8_t> wrapping = good; // 16 x nCount wraps to 16 in 32 bits
    const DWORD hugeCount = 0x10000001;
    std::memcpy(wrapping.data() + 8, &hugeCount, 4);
    // The cases cover a header size of 40, a type other than RDH_RECTANGLES, a size one byte short
    // of two rectangles, a size under the 32-byte header, and the wrapping count.
    const Case cases[] = {
        {"header size", DataFor(two, 40), DWORD(good.size())},
        {"type", DataFor(two, 32, 2), DWORD(good.size())},
        {"more rectangles than bytes", good, DWORD(good.size() - 1)},
        {"shorter than a header", good, 20},
        {"a count that wraps", wrapping, DWORD(good.size())},
    };
    for (const Case& c : cases) {
        // Each case gets its own copy, because ExtCreateRegion takes a non-const pointer.
        std::vector<uint8_t> bytes = c.bytes;
        EXPECT_EQ(ExtCreateRegion(nullptr, c.size, reinterpret_cast<RGNDATA*>(bytes.data())), nullptr)
            << c.what;
    }
    // The same two rectangles, sent unaltered, must be accepted, so each refusal above comes from
    // its one defect.
    HRGN region = ExtCreateRegion(nullptr, DWORD(good.size()), reinterpret_cast<RGNDATA*>(good.data()));
    EXPECT_EQ(RectsOf(region), two);
    DeleteObject(region);
}
