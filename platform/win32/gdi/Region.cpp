/*
 * Keeps a region as y-x banded rectangles: bands run top to bottom, the rectangles of one band
 * share its top and bottom, and within it they are sorted by left and do not overlap. FromRects
 * and Combine both sweep horizontal strips between every distinct edge and hand each strip's spans
 * to AppendBand, which merges a strip into the band above when it touches it with identical spans.
 * m_lastBand marks where the last band starts, so only that band is compared. Bounds, Kind and
 * Offset rely on this order.
 */
#include "platform/win32/gdi/Region.h"

#include <wingdi.h>

#include <algorithm>

namespace platform::gdi {

namespace {

// The rectangles [begin, end) of one band, which all share its top and bottom.
struct Band {
    LONG top;
    LONG bottom;
    size_t begin;
    size_t end;
};

// Relies on the banded order: consecutive rectangles with the same top form one band, whose bottom
// is taken from the first.
std::vector<Band> BandsOf(const std::vector<RECT>& rects)
{
    std::vector<Band> bands;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (bands.empty() || rects[i].top != bands.back().top)
            bands.push_back(Band {rects[i].top, rects[i].bottom, i, i + 1});
        else
            bands.back().end = i + 1;
    }
    return bands;
}

bool Keep(int mode, bool inA, bool inB)
{
    // Any mode not listed keeps A as it is.
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    default:
        return inA;
    }
}

} // namespace

Region::Region(const RECT& rect)
{
    // An empty or inverted rectangle gives an empty region.
    if (rect.left < rect.right && rect.top < rect.bottom)
        m_rects.push_back(rect);
}

// Calls must come in increasing top order. Bands [0,5) and [5,10) that both span 0-10 become the
// single rectangle 0,0,10,10, which is why a plain rectangle stays SIMPLEREGION after combining.
void Region::AppendBand(LONG top, LONG bottom, const std::vector<Span>& spans)
{
    if (spans.empty() || top >= bottom)
        return;
    if (!m_rects.empty()) {
        const size_t lastCount = m_rects.size() - m_lastBand;
        const RECT& last = m_rects[m_lastBand];
        if (last.bottom == top && lastCount == spans.size()) {
            bool same = true;
            for (size_t i = 0; i < spans.size() && same; ++i)
                same = m_rects[m_lastBand + i].left == spans[i].left
                    && m_rects[m_lastBand + i].right == spans[i].right;
            if (same) {
                for (size_t i = m_lastBand; i < m_rects.size(); ++i)
                    m_rects[i].bottom = bottom;
                return;
            }
        }
    }
    m_lastBand = m_rects.size();
    for (const Span& s : spans)
        m_rects.push_back(RECT {s.left, top, s.right, bottom});
}

Region Region::FromRects(const RECT* rects, size_t count)
{
    std::vector<RECT> valid;
    valid.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (rects[i].left < rects[i].right && rects[i].top < rects[i].bottom)
            valid.push_back(rects[i]);
    // Sorting by top lets the sweep below admit rectangles in order through next.
    std::sort(valid.begin(), valid.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    std::vector<LONG> ys;
    ys.reserve(valid.size() * 2);
    for (const RECT& r : valid) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    // Between each pair of neighbouring edges the set of covering rectangles does not change, so
    // each pair is one strip.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    std::vector<const RECT*> active;
    std::vector<Span> spans, merged;
    size_t next = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const LONG y0 = ys[k], y1 = ys[k + 1];
        // Rectangles ending at or above the strip's top leave the active set.
        active.erase(
            std::remove_if(active.begin(), active.end(), [y0](const RECT* r) { return r->bottom <= y0; }),
            active.end());
        while (next < valid.size() && valid[next].top <= y0)
            active.push_back(&valid[next++]);
        if (active.empty())
            continue;
        spans.clear();
        for (const RECT* r : active)
            spans.push_back(Span {r->left, r->right});
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
        merged.clear();
        for (const Span& s : spans) {
            // Touching spans merge as well as overlapping ones: [0,5) and [5,9) give [0,9).
            if (!merged.empty() && s.left <= merged.back().right)
                merged.back().right = std::max(merged.back().right, s.right);
            else
                merged.push_back(s);
        }
        result.AppendBand(y0, y1, merged);
    }
    return result;
}

Region Region::Combine(const Region& a, const Region& b, int mode)
{
    Region result;
    // A copy ignores b.
    if (mode == RGN_COPY) {
        result.m_rects = a.m_rects;
        return result;
    }
    const std::vector<Band> bandsA = BandsOf(a.m_rects), bandsB = BandsOf(b.m_rects);
    std::vector<LONG> ys;
    for (const Band& band : bandsA) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : bandsB) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    size_t ia = 0, ib = 0;
    std::vector<Span> spans;
    std::vector<std::pair<LONG, int>> edges; // x, +-1 for A (1) or B (2)
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const LONG y0 = ys[k], y1 = ys[k + 1];
        // Bands ending by y0 are passed; a strip in a gap between an operand's bands gets no spans
        // from it.
        while (ia < bandsA.size() && bandsA[ia].bottom <= y0)
            ++ia;
        while (ib < bandsB.size() && bandsB[ib].bottom <= y0)
            ++ib;
        const bool hasA = ia < bandsA.size() && bandsA[ia].top <= y0;
        const bool hasB = ib < bandsB.size() && bandsB[ib].top <= y0;
        if (!hasA && !hasB)
            continue;
        // Walk both span lists together; each list's spans are sorted and apart.
        spans.clear();
        size_t pa = hasA ? bandsA[ia].begin : 0, ea = hasA ? bandsA[ia].end : 0;
        size_t pb = hasB ? bandsB[ib].begin : 0, eb = hasB ? bandsB[ib].end : 0;
        bool inA = false, inB = false;
        while (pa < ea || pb < eb) {
            // An exhausted list gives the largest LONG, so the other list's edges always come
            // first. Each edge flips membership, and a right edge moves on to the next rectangle.
            const LONG xa = pa < ea ? (inA ? a.m_rects[pa].right : a.m_rects[pa].left) : LONG(0x7FFFFFFF);
            const LONG xb = pb < eb ? (inB ? b.m_rects[pb].right : b.m_rects[pb].left) : LONG(0x7FFFFFFF);
            const LONG x = std::min(xa, xb);
            // Keep is tested before and after each x: a rise opens a span, a fall closes it. XOR
            // of A [0,10) and B [5,15) opens at 0, closes at 5, opens at 10 and closes at 15.
            const bool before = Keep(mode, inA, inB);
            if (xa == x) {
                if (inA)
                    ++pa;
                inA = !inA;
            }
            if (xb == x) {
                if (inB)
                    ++pb;
                inB = !inB;
            }
            const bool after = Keep(mode, inA, inB);
            if (!before && after) {
                if (!spans.empty() && spans.back().right == x)
                    spans.back().right = 0x7FFFFFFF; // reopened at once: continue the span
                else
                    spans.push_back(Span {x, 0x7FFFFFFF});
            } else if (before && !after) {
                spans.back().right = x;
            }
        }
        // A strip where nothing is kept gives no spans, which AppendBand ignores.
        result.AppendBand(y0, y1, spans);
    }
    return result;
}

RECT Region::Bounds() const
{
    if (m_rects.empty())
        return RECT {0, 0, 0, 0};
    // The first rectangle starts at the smallest top because bands run top to bottom, so only the
    // other three sides are scanned; an empty region gives all zeros.
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

int Region::Kind() const
{
    if (m_rects.empty())
        return NULLREGION;
    // A single rectangle is simple; banding makes any other non-empty shape take more than one.
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy)
{
    // Every rectangle moves by the same amount, so the banded order is kept.
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

} // namespace platform::gdi
