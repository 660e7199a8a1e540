/*
 * Reduces a rectangle of a drawn picture to numbers: the mean of each channel, the mean and
 * largest per-channel change between two pictures, and how far a mean lies from a colour in RGB
 * space. Alpha is left out of every measure, and each rectangle runs from left and top up to but
 * not including right and bottom.
 */
#include "tests/render/scene/PictureRegions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tmtest {

Average Mean(const Picture& p, const Region& area)
{
    Average a;
    double n = 0;
    for (UINT y = area.top; y < area.bottom; ++y) {
        // n counts pixels, so each channel below ends as a per-pixel mean over the rectangle.
        for (UINT x = area.left; x < area.right; ++x, ++n) {
            const uint32_t c = p.At(x, y);
            a.r += (c >> 16) & 0xFF;
            a.g += (c >> 8) & 0xFF;
            a.b += c & 0xFF;
        }
    }
    a.r /= n;
    a.g /= n;
    a.b /= n;
    return a;
}

void Difference(const Picture& a, const Picture& b, const Region& area, double* mean, int* largest)
{
    double sum = 0, n = 0;
    *largest = 0;
    for (UINT y = area.top; y < area.bottom; ++y) {
        for (UINT x = area.left; x < area.right; ++x) {
            // n counts channels, not pixels: one pixel whose red alone changes by 30 gives a mean
            // of 10 and a largest of 30.
            for (int shift = 0; shift < 24; shift += 8, ++n) {
                const int d = std::abs(static_cast<int>((a.At(x, y) >> shift) & 0xFF)
                    - static_cast<int>((b.At(x, y) >> shift) & 0xFF));
                sum += d;
                *largest = std::max(*largest, d);
            }
        }
    }
    *mean = sum / n;
}

double Distance(const Average& a, D3DCOLOR colour)
{
    const double dr = a.r - ((colour >> 16) & 0xFF), dg = a.g - ((colour >> 8) & 0xFF),
                 db = a.b - (colour & 0xFF);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

} // namespace tmtest
