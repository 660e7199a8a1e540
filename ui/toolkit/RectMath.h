#pragma once
// Small rectangle helpers of the GUI (RECT is left, top, right, bottom; right and bottom excluded).

#include <windows.h>

#include <algorithm>

inline RECT MakeRect(int x, int y, int width, int height)
{
    return RECT {x, y, x + width, y + height};
}

inline int RectWidth(const RECT& r)
{
    return r.right - r.left;
}

inline int RectHeight(const RECT& r)
{
    return r.bottom - r.top;
}

inline bool RectContains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

inline bool RectIsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline RECT OffsetRectBy(const RECT& r, int dx, int dy)
{
    return RECT {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Whether inner lies wholly inside outer.
inline bool RectInside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// The common part, empty (all zero) when there is none.
inline RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
    return RectIsEmpty(r) ? RECT {0, 0, 0, 0} : r;
}

// The smallest rectangle holding both; an empty one counts as nothing.
inline RECT UnionRects(const RECT& a, const RECT& b)
{
    if (RectIsEmpty(a))
        return b;
    if (RectIsEmpty(b))
        return a;
    return RECT {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom)};
}
