// Regions.

#include "platform/win32/gdi/Region.h"

#include <wingdi.h>

#include <algorithm>
#include <cstring>

using namespace platform::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // The corners are put in order, so (10, 20, 0, 5) becomes {0, 5, 10, 20} and the region never
    // holds an inverted rectangle.
    const RECT r {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return AddObject<HRGN>(std::make_shared<Region>(r));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    auto target = Lookup<Region>(dest);
    auto a = Lookup<Region>(src1);
    // The range test treats RGN_AND through RGN_COPY as consecutive values (1 to 5 in wingdi.h).
    if (!target || !a || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // RGN_COPY never looks up src2, so a null or stale second handle is not an error in this mode.
    if (mode == RGN_COPY) {
        target->Assign(*a);
        return target->Kind();
    }
    auto b = Lookup<Region>(src2);
    if (!b)
        return ERROR;
    // Combine builds a separate result before Assign, so dest may be the same handle as src1 or
    // src2.
    target->Assign(Region::Combine(*a, *b, mode));
    return target->Kind();
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    auto target = Lookup<Region>(region);
    if (!target)
        return ERROR;
    target->Offset(dx, dy);
    return target->Kind();
}

HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data)
{
    // Transforms are not supported; the rectangle list must lie inside the given size.
    if (transform || !data || size < sizeof(RGNDATAHEADER))
        return nullptr;
    const RGNDATAHEADER& header = data->rdh;
    if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES)
        return nullptr;
    // The check is done in 64 bits so that nCount × 16 cannot wrap. The earlier size test keeps
    // the subtraction from going below zero. For example, three rectangles need 48 bytes after the
    // header.
    if (uint64_t(header.nCount) * sizeof(RECT) > uint64_t(size) - sizeof(RGNDATAHEADER))
        return nullptr;
    std::vector<RECT> rects(header.nCount);
    if (header.nCount)
        std::memcpy(rects.data(), data->Buffer, size_t(header.nCount) * sizeof(RECT));
    // FromRects rebuilds the banded form, so the input rectangles may be unsorted or overlapping.
    auto region = std::make_shared<Region>(Region::FromRects(rects.data(), rects.size()));
    return AddObject<HRGN>(std::move(region));
}

DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data)
{
    auto source = Lookup<Region>(region);
    if (!source)
        return 0;
    const std::vector<RECT>& rects = source->Rects();
    const uint64_t needed = sizeof(RGNDATAHEADER) + uint64_t(rects.size()) * sizeof(RECT);
    if (needed > 0xFFFFFFFFu)
        return 0;
    // A null buffer turns the call into a size query that returns the bytes needed.
    if (!data)
        return DWORD(needed);
    if (size < needed)
        return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = DWORD(rects.size());
    data->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    data->rdh.rcBound = source->Bounds();
    if (!rects.empty())
        std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
    // On success the caller's size is returned, not the number of bytes written.
    return size;
}
