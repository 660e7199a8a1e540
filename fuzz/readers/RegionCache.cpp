// The region cache ("Layout.rgn"), read from a pack entry for the largest window and for the
// layout's own 600 x 280. A region read must stay within the window and the band limit it was
// read for, and hand its data out again.

#include "fuzz/support/MemoryPack.h"
#include "ui/toolkit/RegionBuilder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(HRGN region, int width, int height)
{
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER))
        std::abort();
    std::vector<uint8_t> data(size);
    if (GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) == 0)
        std::abort();
    RGNDATAHEADER header;
    std::memcpy(&header, data.data(), sizeof(header));
    const RECT& bound = header.rcBound;
    if (header.nCount > RegionBuilder::kMaxCacheRects
        || (header.nCount
            && (bound.left < 0 || bound.top < 0 || bound.right > width || bound.bottom > height)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryPack pack(data, size);
    if (!pack.Pack())
        return 0;
    const struct {
        int width, height;
    } windows[] = {{RegionBuilder::kMaxCacheSide, RegionBuilder::kMaxCacheSide}, {600, 280}};
    for (const auto& window : windows) {
        RegionBuilder builder;
        if (builder.LoadCache(MemoryPack::kEntryName, 0, pack.Pack(), window.width, window.height))
            Check(builder.Region(), window.width, window.height);
    }
    return 0;
}
