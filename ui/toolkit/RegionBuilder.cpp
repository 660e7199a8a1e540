#include "ui/toolkit/RegionBuilder.h"

#include "engine/io/DataStream.h"
#include "engine/io/ReplacingFile.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/NamedSource.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kHeaderBytes = sizeof(RGNDATAHEADER);
constexpr uint32_t kRectBytes = sizeof(RECT);
constexpr uint32_t kTrailerBytes = 36;
// Rectangles handed to ExtCreateRegion at once.
constexpr uint32_t kPieceRects = 4094;

// Whether a cache's rectangles describe a region this builder could have saved, at a cost that
// stays small: each rectangle non-empty and inside the window, and the bands they cut the region
// into, each counted once per rectangle crossing it, no more than kMaxCacheRects. That count bounds
// both the work of building the region and the rectangles it ends up with; rectangles that overlap
// in a staircase would otherwise make bands times rectangles of both.
bool Describable(const uint8_t* bytes, uint32_t count, int width, int height)
{
    std::vector<std::pair<LONG, int>> edges; // y, +1 where a rectangle starts and -1 where it ends
    try {
        edges.reserve(size_t(count) * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        RECT r;
        std::memcpy(&r, bytes + size_t(i) * kRectBytes, sizeof(r));
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > width
            || r.bottom > height)
            return false;
        edges.push_back({r.top, 1});
        edges.push_back({r.bottom, -1});
    }
    std::sort(edges.begin(), edges.end());
    uint64_t cost = 0;
    int64_t crossing = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        crossing += edges[i].second;
        if (i + 1 < edges.size() && edges[i + 1].first != edges[i].first) {
            cost += uint64_t(crossing);
            if (cost > RegionBuilder::kMaxCacheRects)
                return false;
        }
    }
    return true;
}

HRGN RegionFromRects(const std::vector<RECT>& rects)
{
    std::vector<uint8_t> data(kHeaderBytes + rects.size() * kRectBytes);
    RGNDATAHEADER header {};
    header.dwSize = kHeaderBytes;
    header.iType = RDH_RECTANGLES;
    header.nCount = DWORD(rects.size());
    header.nRgnSize = DWORD(rects.size() * kRectBytes);
    std::memcpy(data.data(), &header, sizeof(header));
    if (!rects.empty())
        std::memcpy(data.data() + kHeaderBytes, rects.data(), rects.size() * kRectBytes);
    return ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

} // namespace

RegionBuilder::RegionBuilder() : m_region(nullptr) { }

RegionBuilder::~RegionBuilder()
{
    Replace(nullptr);
}

void RegionBuilder::Replace(HRGN region)
{
    if (m_region && m_region != region)
        DeleteObject(m_region);
    m_region = region;
}

bool RegionBuilder::FromMask(const DibImage& mask, COLORREF key)
{
    Replace(nullptr);
    DibLock lock(mask.Block());
    if (!lock.Valid() || lock.Bits() != 24)
        return false;
    // Every run of pixels other than the key becomes a one-row rectangle; the union of all of them
    // is made in one call rather than run by run (the same region, without the repeated merging).
    std::vector<RECT> runs;
    try {
        for (int y = 0; y < lock.Rows(); ++y) {
            const uint8_t* row = lock.RowFromTop(y);
            int start = -1;
            for (int x = 0; x <= lock.Width(); ++x) {
                bool inside = false;
                if (x < lock.Width()) {
                    const uint8_t* p = row + size_t(x) * 3;
                    inside = RGB(p[2], p[1], p[0]) != key;
                }
                if (inside && start < 0)
                    start = x;
                else if (!inside && start >= 0) {
                    runs.push_back(RECT {start, y, x, y + 1});
                    start = -1;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (runs.empty())
        return false;
    Replace(RegionFromRects(runs));
    return m_region != nullptr;
}

bool RegionBuilder::LoadCache(const char* name, int mode, ResourcePack* pack, int width, int height)
{
    Replace(nullptr);
    NamedSource source;
    uint8_t lengthBytes[4];
    if (!source.Open(name, mode, pack) || !source.ReadExact(lengthBytes, 4))
        return false;
    const uint32_t length = uint32_t(lengthBytes[0]) | uint32_t(lengthBytes[1]) << 8
        | uint32_t(lengthBytes[2]) << 16 | uint32_t(lengthBytes[3]) << 24;
    // Never more than the file holds.
    const int64_t remaining = source.Remaining();
    if (length < kHeaderBytes || remaining < 0 || int64_t(length) > remaining)
        return false;
    RGNDATAHEADER header;
    if (!source.ReadExact(&header, sizeof(header)))
        return false;
    if (header.dwSize != kHeaderBytes || header.iType != RDH_RECTANGLES || header.nCount == 0
        || header.nCount > kMaxCacheRects || kHeaderBytes + uint64_t(header.nCount) * kRectBytes > length)
        return false;
    // Only the header and the rectangles are kept, however long the file says it is.
    std::vector<uint8_t> block;
    try {
        block.assign(kHeaderBytes + size_t(header.nCount) * kRectBytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(block.data(), &header, sizeof(header));
    if (!source.ReadExact(block.data() + kHeaderBytes, int64_t(header.nCount) * kRectBytes))
        return false;
    if (!Describable(block.data() + kHeaderBytes, header.nCount, width, height))
        return false;

    if (header.nCount <= kPieceRects) {
        Replace(
            ExtCreateRegion(nullptr, DWORD(block.size()), reinterpret_cast<const RGNDATA*>(block.data())));
        return m_region != nullptr;
    }
    // In pieces: each gets a header of its own written just before its first rectangle, over
    // bytes already used.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    if (!result)
        return false;
    for (uint32_t first = 0; first < header.nCount; first += kPieceRects) {
        const uint32_t count = header.nCount - first < kPieceRects ? header.nCount - first : kPieceRects;
        uint8_t* at = block.data() + size_t(first) * kRectBytes;
        RGNDATAHEADER piece = header;
        piece.nCount = count;
        piece.nRgnSize = count * kRectBytes;
        std::memcpy(at, &piece, sizeof(piece));
        HRGN part = ExtCreateRegion(
            nullptr, kHeaderBytes + count * kRectBytes, reinterpret_cast<const RGNDATA*>(at));
        const int combined = part ? CombineRgn(result, result, part, RGN_OR) : ERROR;
        if (part)
            DeleteObject(part);
        if (combined == ERROR) {
            DeleteObject(result);
            return false;
        }
    }
    Replace(result);
    return true;
}

bool RegionBuilder::SaveCache(const char* name) const
{
    if (!m_region || !name)
        return false;
    // The size must come from the size-only call: with a buffer, GetRegionData answers the
    // buffer's size, whatever the region needs.
    const DWORD size = GetRegionData(m_region, 0, nullptr);
    if (size < kHeaderBytes || size > 0x7FFFFFFFu - 4 - kTrailerBytes)
        return false;
    const uint32_t length = size + kTrailerBytes;
    std::vector<uint8_t> file;
    try {
        file.assign(4 + size_t(length), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < 4; ++i)
        file[size_t(i)] = uint8_t(length >> (8 * i));
    if (GetRegionData(m_region, size, reinterpret_cast<RGNDATA*>(file.data() + 4)) == 0)
        return false;
    ReplacingFile replacement(name);
    return replacement.Write(file.data(), file.size()) && replacement.Commit();
}
