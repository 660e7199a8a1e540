/*
 * Carries out raster-operation transfers between Surfaces. Blit copies an unscaled rectangle and
 * Stretch scales one; both clip against the destination and read source pixels through
 * SourceValue, which converts monochrome and colour values into the destination's form. Every
 * pixel goes through ApplyRop, which evaluates the operation's eight-entry truth table bitwise
 * over pattern, source and destination. It then goes through Put, which keeps only bit 0 on a
 * monochrome destination. When source and destination share pixel memory, the source is first
 * copied into a SurfaceCopy so that writes cannot feed later reads. Stretch hands source-free and
 * same-size unmirrored work to Blit; otherwise it samples nearest pixels or, for HALFTONE on
 * colour targets, averages areas weighted by AreaWeights.
 */
#include "platform/win32/gdi/Blitter.h"

#include <wingdi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::gdi {

namespace {

// a + b, kept inside the range of LONG.
inline LONG Add(int a, int b)
{
    return LONG(std::clamp<int64_t>(int64_t(a) + b, -0x7FFFFFFF, 0x7FFFFFFF));
}

// The operation's truth table: bit (P << 2 | S << 1 | D) gives the result for those inputs.
inline uint32_t ApplyRop(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    // SRCCOPY, SRCAND and SRCPAINT skip the eight-term loop; the loop would give the same values
    // for them.
    switch (code) {
    case 0xCC:
        return s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    default:
        break;
    }
    // Sum of minterms: each set bit i contributes the bits where P, S and D match i's pattern.
    // Example: 0x88 has bits 3 and 7 set, both with S=1 and D=1, giving (~p & s & d) | (p & s & d)
    // = s & d.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// Monochrome values come back as all ones or all zeros so that the bitwise operation treats every
// bit alike. A mono source onto colour takes the destination colours (0 gives destText, otherwise
// destBackground). A colour pixel onto mono is all ones only when its RGB equals sourceBackground,
// with alpha ignored.
inline uint32_t SourceValue(const Surface& source, int x, int y, bool destMono, const BlitColours& c)
{
    const uint32_t v = source.Get(x, y);
    if (source.Mono()) {
        if (destMono)
            return v ? ~0u : 0u;
        return v ? c.destBackground : c.destText;
    }
    if (destMono)
        return ((v ^ c.sourceBackground) & 0x00FFFFFFu) == 0 ? ~0u : 0u;
    return v;
}

// A monochrome destination pixel is widened to all ones or all zeros, matching the source and
// pattern operands.
inline uint32_t DestValue(const Surface& dest, int x, int y)
{
    const uint32_t v = dest.Get(x, y);
    return dest.Mono() ? (v ? ~0u : 0u) : v;
}

// On a monochrome destination only bit 0 of the result is stored, which is the whole answer when
// the operands are all ones or all zeros.
inline void Put(const Surface& dest, int x, int y, uint32_t value)
{
    dest.Set(x, y, dest.Mono() ? (value & 1u) : value);
}

// A private copy of a surface, for when source and destination share pixels.
struct SurfaceCopy {
    std::vector<uint8_t> bytes;
    Surface surface;
    // Rows are packed to whole bytes with no padding: a 10-pixel 1-bit row takes (10 + 7) / 8 = 2
    // bytes. The copy keeps the other Surface fields and points top and pitch at its own buffer.
    explicit SurfaceCopy(const Surface& from)
    {
        const size_t rowBytes = (size_t(from.width) * size_t(from.bpp) + 7) / 8;
        bytes.resize(rowBytes * size_t(from.height));
        surface = from;
        surface.top = bytes.data();
        surface.pitch = ptrdiff_t(rowBytes);
        for (int y = 0; y < from.height; ++y)
            std::memcpy(surface.Row(y), from.Row(y), rowBytes);
    }
};

// Only the top pointers are compared, so sharing is detected only when both surfaces start at the
// same pixel memory.
bool SharesPixels(const Surface& a, const Surface* b)
{
    return b && a.top == b->top;
}

} // namespace

// Bit i of the code (bits 16 to 23 of rop) is the result for P<<2|S<<1|D. Shifting by 2 lines each
// entry up with the one that differs only in S, and the mask 0x33 picks the S=0 entries. Example:
// SRCCOPY's 0xCC has bits 0 and 2 unequal, so it reads the source; PATCOPY's 0xF0 has every pair
// equal, so it does not.
bool RopUsesSource(DWORD rop)
{
    return (((rop >> 2) ^ rop) & 0x330000u) != 0;
}

void Blit(const Surface& dest, int dx, int dy, int width, int height, const Surface* source, int sx, int sy,
    DWORD rop, const BlitColours& colours)
{
    // Empty sizes and invalid destinations do nothing. source is checked, and dereferenced, only
    // when the operation reads it.
    if (!dest.Valid() || width <= 0 || height <= 0)
        return;
    const bool usesSource = RopUsesSource(rop);
    if (usesSource && (!source || !source->Valid()))
        return;
    RECT area {dx, dy, dx + width, dy + height};
    if (!IntersectRects(area, dest.Bounds(), &area))
        return;
    if (usesSource) {
        // These are the destination coordinates whose source pixel lies inside the source. With dx
        // 10, sx 0 and a 5-wide source, that is x 10 to 14.
        const RECT fromSource {dx - sx, dy - sy, dx - sx + source->width, dy - sy + source->height};
        if (!IntersectRects(area, fromSource, &area))
            return;
    }
    std::unique_ptr<SurfaceCopy> copy;
    // The copy is made before any write, so overlapping rectangles read the original pixels.
    if (usesSource && SharesPixels(dest, source)) {
        copy = std::make_unique<SurfaceCopy>(*source);
        source = &copy->surface;
    }
    const uint8_t code = uint8_t(rop >> 16);
    // Destination (x, y) reads source (x + ox, y + oy).
    const int ox = sx - dx, oy = sy - dy;

    // Plain SRCCOPY between equal whole-byte depths copies each clipped row with memcpy. 1-bit
    // surfaces and depth changes take the per-pixel path.
    if (code == 0xCC && source->bpp == dest.bpp && dest.bpp != 1) {
        const size_t bytes = size_t(dest.bpp / 8);
        for (int y = area.top; y < area.bottom; ++y)
            std::memcpy(dest.Row(y) + size_t(area.left) * bytes,
                source->Row(y + oy) + size_t(area.left + ox) * bytes, size_t(area.right - area.left) * bytes);
        return;
    }
    const bool destMono = dest.Mono();
    // On a monochrome destination the brush becomes all ones or all zeros via MonoFromColour;
    // otherwise its colour is used as is, as a solid value with no brush origin.
    const uint32_t pattern = destMono ? (MonoFromColour(colours.pattern) ? ~0u : 0u) : colours.pattern;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t s = usesSource ? SourceValue(*source, x + ox, y + oy, destMono, colours) : 0;
            // Each pixel's destination is read before it is written, so operations that use D see
            // the prior value.
            Put(dest, x, y, ApplyRop(code, pattern, s, DestValue(dest, x, y)));
        }
}

namespace {

// first[k] and weights[k] describe destination index from + k, so callers index them relative to
// the start of their clipped range.
struct Weights {
    std::vector<int> first; // per destination index: the first source index
    std::vector<std::vector<double>> weights; // and the weights of the source indices from there
};

// Area weights of the source indices [0, sourceCount) over each destination index in [from, to).
Weights AreaWeights(int destCount, int sourceCount, int from, int to)
{
    Weights w;
    // Destination index i covers the source span [i*scale, (i+1)*scale), and each source index j
    // gets the length of its overlap with [j, j+1). Example: 2 destination over 3 source pixels,
    // scale 1.5, gives index 0 first 0 with weights 1 and 0.5, and index 1 first 1 with weights
    // 0.5 and 1.
    const double scale = double(sourceCount) / double(destCount);
    for (int i = from; i < to; ++i) {
        const double begin = i * scale, end = (i + 1) * scale;
        const int first = int(std::floor(begin));
        // last is capped at sourceCount - 1 so that rounding up cannot name an index past the
        // source.
        const int last = std::min(sourceCount - 1, int(std::ceil(end)) - 1);
        std::vector<double> list;
        for (int j = first; j <= last; ++j)
            list.push_back(std::min(end, double(j + 1)) - std::max(begin, double(j)));
        w.first.push_back(first);
        w.weights.push_back(std::move(list));
    }
    return w;
}

} // namespace

void Stretch(const Surface& dest, int dx, int dy, int dw, int dh, const Surface* source, int sx, int sy,
    int sw, int sh, DWORD rop, int mode, const BlitColours& colours)
{
    // Zero sizes do nothing; negative sizes mirror, as worked out below.
    if (!dest.Valid() || dw == 0 || dh == 0)
        return;
    const bool usesSource = RopUsesSource(rop);
    if (usesSource && (!source || !source->Valid() || sw == 0 || sh == 0))
        return;
    // Flipping one side mirrors, while flipping both cancels out.
    const bool mirrorX = (dw < 0) != (sw < 0);
    const bool mirrorY = (dh < 0) != (sh < 0);
    // A negative extent counts back from the given edge: dx 10 with dw -4 covers pixels 7 to 10,
    // so destLeft is 7 and destWidth is 4.
    const int destLeft = dw < 0 ? dx + dw + 1 : dx, destTop = dh < 0 ? dy + dh + 1 : dy;
    const int destWidth = std::abs(dw), destHeight = std::abs(dh);
    const int srcLeft = sw < 0 ? sx + sw + 1 : sx, srcTop = sh < 0 ? sy + sh + 1 : sy;
    const int srcWidth = std::abs(sw), srcHeight = std::abs(sh);
    // Operations without a source, and equal-size unmirrored copies, go to Blit, which also clips
    // against the source. source may be null here.
    if (!usesSource || (destWidth == srcWidth && destHeight == srcHeight && !mirrorX && !mirrorY)) {
        Blit(dest, destLeft, destTop, destWidth, destHeight, source, srcLeft, srcTop, rop, colours);
        return;
    }
    // Only the destination is clipped up front. Source pixels outside the source are skipped one
    // by one, leaving those destination pixels as they were.
    RECT area {destLeft, destTop, destLeft + destWidth, destTop + destHeight};
    if (!IntersectRects(area, dest.Bounds(), &area))
        return;
    std::unique_ptr<SurfaceCopy> copy;
    if (SharesPixels(dest, source)) {
        copy = std::make_unique<SurfaceCopy>(*source);
        source = &copy->surface;
    }
    const uint8_t code = uint8_t(rop >> 16);
    const bool destMono = dest.Mono();
    const uint32_t pattern = destMono ? (MonoFromColour(colours.pattern) ? ~0u : 0u) : colours.pattern;
    // Source offset of a destination index, mirrored where asked.
    auto sourceX = [&](int i) { return mirrorX ? srcWidth - 1 - i : i; };
    auto sourceY = [&](int i) { return mirrorY ? srcHeight - 1 - i : i; };

    // HALFTONE applies only to colour destinations; on a monochrome one it falls through to
    // nearest-pixel sampling below.
    if (mode == HALFTONE && !destMono) {
        // Weights are built only for the clipped columns and rows, so weights entry 0 stands for
        // area.left or area.top.
        const Weights wx = AreaWeights(destWidth, srcWidth, area.left - destLeft, area.right - destLeft);
        const Weights wy = AreaWeights(destHeight, srcHeight, area.top - destTop, area.bottom - destTop);
        for (int y = area.top; y < area.bottom; ++y) {
            const size_t row = size_t(y - area.top);
            for (int x = area.left; x < area.right; ++x) {
                const size_t col = size_t(x - area.left);
                double sum[4] = {0, 0, 0, 0}, total = 0;
                for (size_t j = 0; j < wy.weights[row].size(); ++j) {
                    const int py = srcTop + sourceY(wy.first[row] + int(j));
                    if (py < 0 || py >= source->height)
                        continue;
                    for (size_t i = 0; i < wx.weights[col].size(); ++i) {
                        const int px = srcLeft + sourceX(wx.first[col] + int(i));
                        if (px < 0 || px >= source->width)
                            continue;
                        // Each source pixel's weight is its row overlap times its column overlap.
                        const double w = wy.weights[row][j] * wx.weights[col][i];
                        const uint32_t v = SourceValue(*source, px, py, false, colours);
                        // Each of the four bytes, alpha included, is averaged separately.
                        for (int k = 0; k < 4; ++k)
                            sum[k] += w * double((v >> (8 * k)) & 0xFF);
                        total += w;
                    }
                }
                // When every covered source pixel lies outside the source, the destination pixel
                // stays untouched.
                if (total <= 0)
                    continue;
                uint32_t s = 0;
                // Dividing by total renormalises over the pixels actually read; each channel is
                // rounded and capped at 255.
                for (int k = 0; k < 4; ++k)
                    s |= uint32_t(std::min(255L, std::lround(sum[k] / total))) << (8 * k);
                Put(dest, x, y, ApplyRop(code, pattern, s, DestValue(dest, x, y)));
            }
        }
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const int i = y - destTop;
        // Nearest pixel by centre: destination row i samples floor((2i + 1) * srcHeight / (2 *
        // destHeight)), computed in 64 bits. Example: 4 rows from 2 give 0, 0, 1, 1, and 2 rows
        // from 4 give 1 and 3.
        const int py = srcTop + sourceY(int((int64_t(2 * i + 1) * srcHeight) / (int64_t(2) * destHeight)));
        if (py < 0 || py >= source->height)
            continue;
        for (int x = area.left; x < area.right; ++x) {
            const int k = x - destLeft;
            const int px = srcLeft + sourceX(int((int64_t(2 * k + 1) * srcWidth) / (int64_t(2) * destWidth)));
            if (px < 0 || px >= source->width)
                continue;
            // Unlike the HALFTONE path, this one passes destMono, so colour sources are reduced
            // against sourceBackground.
            const uint32_t s = SourceValue(*source, px, py, destMono, colours);
            Put(dest, x, y, ApplyRop(code, pattern, s, DestValue(dest, x, y)));
        }
    }
}

} // namespace platform::gdi
