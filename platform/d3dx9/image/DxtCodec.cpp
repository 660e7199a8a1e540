/*
 * Decodes and encodes single 4x4 blocks of DXT1, DXT3 and DXT5, the pixels being 16 four-byte
 * blue, green, red, alpha entries in row order. Decoding and encoding share ColourPalette, so the
 * encoder measures error against the very colours the decoder will produce. The encoder takes end
 * points along the main axis of the pixels' colours, found by power iteration, then gives each
 * pixel the nearest palette entry. Alpha is stored as 4-bit values for DXT3 and as end points with
 * 3-bit indices for DXT5.
 */
#include "platform/d3dx9/image/DxtCodec.h"

#include "platform/d3dx9/image/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct Rgb {
    int r, g, b;
};

// Widens 5- and 6-bit channels by repeating their top bits, so 0 stays 0 and the maximum becomes
// 255: red 31 gives 248 | 7 = 255.
Rgb Expand565(uint16_t c)
{
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Rounds each 0..255 channel to the nearest 5- or 6-bit step: red 128 gives 128 * 31 / 255 + 0.5 =
// 16.06, so 16.
uint16_t Pack565(float r, float g, float b)
{
    auto q = [](float v, int top) { return std::clamp(int(v * top / 255.0f + 0.5f), 0, top); };
    return uint16_t((q(r, 31) << 11) | (q(g, 63) << 5) | q(b, 31));
}

// Weighted average rounded to nearest: weights 2 and 1 on 0 and 255 give (0 + 255 + 1) / 3 = 85.
Rgb Mix(const Rgb& a, const Rgb& b, int wa, int wb)
{
    const int total = wa + wb;
    return {(a.r * wa + b.r * wb + total / 2) / total, (a.g * wa + b.g * wb + total / 2) / total,
        (a.b * wa + b.b * wb + total / 2) / total};
}

// The four colours of a colour block; entry 3 is transparent black in DXT1's three-colour mode.
void ColourPalette(uint16_t c0, uint16_t c1, bool fourColours, Rgb* palette, bool* lastTransparent)
{
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    if (fourColours) {
        palette[2] = Mix(palette[0], palette[1], 2, 1);
        palette[3] = Mix(palette[0], palette[1], 1, 2);
        *lastTransparent = false;
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1);
        palette[3] = {0, 0, 0};
        *lastTransparent = true;
    }
}

void DecodeColourBlock(const uint8_t* block, bool alwaysFourColours, uint8_t* bgra)
{
    const uint16_t c0 = LoadLe16(block), c1 = LoadLe16(block + 2);
    Rgb palette[4];
    bool lastTransparent = false;
    // DXT1 uses four colours only when c0 > c1; DXT3 and DXT5 always use four.
    ColourPalette(c0, c1, alwaysFourColours || c0 > c1, palette, &lastTransparent);
    // Two bits per pixel, with pixel 0 in the lowest bits of the little-endian word.
    uint32_t indices
        = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i, indices >>= 2) {
        const unsigned index = indices & 3;
        uint8_t* px = bgra + i * 4;
        px[0] = uint8_t(palette[index].b);
        px[1] = uint8_t(palette[index].g);
        px[2] = uint8_t(palette[index].r);
        px[3] = (index == 3 && lastTransparent) ? 0 : 255;
    }
}

// With a0 > a1 there are six interpolated values; otherwise there are four plus a fixed 0 and 255.
// For 255 and 0, entry 2 is (6 * 255 + 3) / 7 = 219.
void AlphaPalette(int a0, int a1, int* palette)
{
    palette[0] = a0;
    palette[1] = a1;
    if (a0 > a1) {
        for (int i = 2; i < 8; ++i)
            palette[i] = ((8 - i) * a0 + (i - 1) * a1 + 3) / 7;
    } else {
        for (int i = 2; i < 6; ++i)
            palette[i] = ((6 - i) * a0 + (i - 1) * a1 + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

int Distance(const Rgb& a, const uint8_t* px)
{
    const int dr = a.r - px[2], dg = a.g - px[1], db = a.b - px[0];
    return dr * dr + dg * dg + db * db;
}

// End points along the main axis of the colours of the pixels that count.
void ChooseEndPoints(const uint8_t* bgra, const bool* counts, uint16_t* c0, uint16_t* c1)
{
    // Channels are summed in red, green, blue order by reading byte 2 - c.
    float mean[3] = {0, 0, 0};
    int n = 0;
    for (int i = 0; i < 16; ++i) {
        if (!counts[i])
            continue;
        for (int c = 0; c < 3; ++c)
            mean[c] += bgra[i * 4 + 2 - c];
        ++n;
    }
    if (n == 0) {
        *c0 = *c1 = 0;
        return;
    }
    for (float& m : mean)
        m /= float(n);
    float cov[3][3] = {};
    for (int i = 0; i < 16; ++i) {
        if (!counts[i])
            continue;
        float d[3];
        for (int c = 0; c < 3; ++c)
            d[c] = bgra[i * 4 + 2 - c] - mean[c];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                cov[a][b] += d[a] * d[b];
    }
    // Power iteration from the covariance column of the widest channel: a fixed start such as grey
    // can be orthogonal to the main axis (red against blue is).
    int widest = 0;
    for (int c = 1; c < 3; ++c)
        if (cov[c][c] > cov[widest][widest])
            widest = c;
    float axis[3] = {cov[0][widest], cov[1][widest], cov[2][widest]};
    // No spread in any channel means every counted pixel has the same colour, so any direction
    // will do.
    if (cov[widest][widest] <= 0.0f)
        axis[0] = axis[1] = axis[2] = 1.0f;
    for (int iteration = 0; iteration < 8; ++iteration) {
        float next[3];
        for (int a = 0; a < 3; ++a)
            next[a] = cov[a][0] * axis[0] + cov[a][1] * axis[1] + cov[a][2] * axis[2];
        // Dividing by the largest component keeps the vector bounded; a zero product means no
        // spread along it, and the previous axis is kept.
        const float length = std::max({std::abs(next[0]), std::abs(next[1]), std::abs(next[2])});
        if (length <= 0.0f)
            break;
        for (int a = 0; a < 3; ++a)
            axis[a] = next[a] / length;
    }
    float low = 0, high = 0;
    int lowIndex = -1, highIndex = -1;
    for (int i = 0; i < 16; ++i) {
        if (!counts[i])
            continue;
        float t = 0;
        for (int c = 0; c < 3; ++c)
            t += (bgra[i * 4 + 2 - c] - mean[c]) * axis[c];
        // The first counted pixel seeds both extremes, so both indices are set whenever n > 0.
        if (lowIndex < 0 || t < low) {
            low = t;
            lowIndex = i;
        }
        if (highIndex < 0 || t > high) {
            high = t;
            highIndex = i;
        }
    }
    // The high end becomes c0 and the low end c1; EncodeColourBlock reorders them for the mode.
    const uint8_t* a = bgra + highIndex * 4;
    const uint8_t* b = bgra + lowIndex * 4;
    *c0 = Pack565(a[2], a[1], a[0]);
    *c1 = Pack565(b[2], b[1], b[0]);
}

// Writes the colour half of a block; threeColourMode keeps pixels that do not count as index 3.
void EncodeColourBlock(const uint8_t* bgra, const bool* counts, bool threeColourMode, uint8_t* block)
{
    uint16_t c0, c1;
    ChooseEndPoints(bgra, counts, &c0, &c1);
    // The order of the end points selects the mode: c0 > c1 four colours, else three and transparent.
    if (threeColourMode ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    // Equal end points cannot select four colours, because the decoder needs c0 > c1; they fall
    // back to three, and choices stays at 3, so no counted pixel gets the transparent index.
    const bool fourColours = !threeColourMode && c0 != c1;
    Rgb palette[4];
    bool lastTransparent = false;
    ColourPalette(c0, c1, fourColours, palette, &lastTransparent);
    const int choices = fourColours ? 4 : 3;
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        unsigned best = 0;
        if (!counts[i]) {
            // Pixels that do not count take index 3 in three-colour mode, which decodes as
            // transparent black.
            best = threeColourMode ? 3 : 0;
        } else {
            int bestDistance = Distance(palette[0], bgra + i * 4);
            for (int k = 1; k < choices; ++k) {
                const int d = Distance(palette[k], bgra + i * 4);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = unsigned(k);
                }
            }
        }
        indices |= uint32_t(best) << (2 * i);
    }
    block[0] = uint8_t(c0);
    block[1] = uint8_t(c0 >> 8);
    block[2] = uint8_t(c1);
    block[3] = uint8_t(c1 >> 8);
    for (int k = 0; k < 4; ++k)
        block[4 + k] = uint8_t(indices >> (8 * k));
}

void EncodeAlphaBlock(const uint8_t* bgra, uint8_t* block)
{
    // The highest alpha goes first, so whenever it differs from the lowest the decoder uses the
    // eight-value palette spanning them.
    int low = 255, high = 0;
    for (int i = 0; i < 16; ++i) {
        low = std::min<int>(low, bgra[i * 4 + 3]);
        high = std::max<int>(high, bgra[i * 4 + 3]);
    }
    int palette[8];
    AlphaPalette(high, low, palette);
    // When every alpha is equal only entry 0 is needed, and all indices stay 0.
    const int choices = high > low ? 8 : 1;
    uint64_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = bgra[i * 4 + 3];
        int best = 0;
        for (int k = 1; k < choices; ++k)
            if (std::abs(palette[k] - a) < std::abs(palette[best] - a))
                best = k;
        // Three bits per pixel, 48 bits written as six little-endian bytes.
        indices |= uint64_t(best) << (3 * i);
    }
    block[0] = uint8_t(high);
    block[1] = uint8_t(low);
    for (int k = 0; k < 6; ++k)
        block[2 + k] = uint8_t(indices >> (8 * k));
}

} // namespace

void DecodeDxtBlock(PixelFormat format, const uint8_t* block, uint8_t* bgra)
{
    switch (format) {
    case PixelFormat::DXT1:
        DecodeColourBlock(block, false, bgra);
        return;
    case PixelFormat::DXT3:
        DecodeColourBlock(block + 8, true, bgra);
        for (int i = 0; i < 16; ++i) {
            // Two 4-bit alphas per byte, the even pixel in the low nibble; multiplying by 17 maps
            // 15 to 255.
            const int nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
            bgra[i * 4 + 3] = uint8_t(nibble * 17);
        }
        return;
    case PixelFormat::DXT5: {
        DecodeColourBlock(block + 8, true, bgra);
        int palette[8];
        AlphaPalette(block[0], block[1], palette);
        uint64_t indices = 0;
        for (int k = 0; k < 6; ++k)
            indices |= uint64_t(block[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i, indices >>= 3)
            bgra[i * 4 + 3] = uint8_t(palette[indices & 7]);
        return;
    }
    default:
        // Formats other than the three DXT kinds decode to 16 transparent black pixels.
        std::memset(bgra, 0, 64);
        return;
    }
}

void EncodeDxtBlock(PixelFormat format, const uint8_t* bgra, uint8_t* block)
{
    bool counts[16];
    switch (format) {
    case PixelFormat::DXT1: {
        bool anyTransparent = false;
        for (int i = 0; i < 16; ++i) {
            // DXT1 has one bit of alpha: 128 and above counts as opaque, and any transparent pixel
            // forces three-colour mode so that index 3 can carry it.
            counts[i] = bgra[i * 4 + 3] >= 128;
            anyTransparent = anyTransparent || !counts[i];
        }
        EncodeColourBlock(bgra, counts, anyTransparent, block);
        return;
    }
    case PixelFormat::DXT3:
        std::fill(counts, counts + 16, true);
        for (int i = 0; i < 8; ++i) {
            // Rounds alpha to 4 bits: 128 gives (1920 + 127) / 255 = 8, and 255 gives 15.
            const int a0 = (bgra[(2 * i) * 4 + 3] * 15 + 127) / 255;
            const int a1 = (bgra[(2 * i + 1) * 4 + 3] * 15 + 127) / 255;
            block[i] = uint8_t(a0 | (a1 << 4));
        }
        EncodeColourBlock(bgra, counts, false, block + 8);
        return;
    case PixelFormat::DXT5:
        std::fill(counts, counts + 16, true);
        EncodeAlphaBlock(bgra, block);
        EncodeColourBlock(bgra, counts, false, block + 8);
        return;
    default:
        return;
    }
}

} // namespace platform
