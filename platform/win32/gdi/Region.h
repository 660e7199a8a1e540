#pragma once
// A region as a list of rectangles in y-x bands: bands sorted from the top, each a run of
// rectangles with the same top and bottom sorted from the left, never touching one another; two
// bands that meet and cover the same columns are one band. Two equal areas therefore have equal
// lists, which is what GetRegionData hands out.

#include "platform/win32/gdi/HandleTable.h"

#include <windef.h>

#include <vector>

namespace platform::gdi {

class Region : public GdiObject {
public:
    Region() = default;
    explicit Region(const RECT& rect);
    // The union of any rectangles (empty ones are ignored).
    static Region FromRects(const RECT* rects, size_t count);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF of a and b; RGN_COPY gives a.
    static Region Combine(const Region& a, const Region& b, int mode);

    const std::vector<RECT>& Rects() const { return m_rects; }
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    void Offset(int dx, int dy);
    void Assign(const Region& other) { m_rects = other.m_rects; }

private:
    struct Span {
        LONG left;
        LONG right;
    };
    // Appends a band, joining it to the last one when they meet and cover the same spans.
    void AppendBand(LONG top, LONG bottom, const std::vector<Span>& spans);

    std::vector<RECT> m_rects;
    size_t m_lastBand = 0; // index of the first rectangle of the last band while building
};

} // namespace platform::gdi
