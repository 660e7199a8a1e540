/*
 * Encodes scenery pictures by hand as BMP, PNG, run-length TGA and DXT DDS byte strings, building
 * each header and its pixel data into a std::string. Small helpers append little- and big-endian
 * words, frame PNG chunks with a zlib CRC, reduce a pixel to grey and apply the PNG row filters.
 * Pixels are read through Image::Pixel as four bytes indexed R, G, B, A, and the BMP, TGA and DDS
 * writers reorder them to B, G, R(, A). zlib supplies the PNG compression and checksum, and the
 * platform DXT codec compresses the blocks.
 */
#include "fuzz/seeds/PictureFiles.h"

#include "platform/d3dx9/image/DxtCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fuzzseeds {

namespace {

void Le16(std::string& out, uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void Le32(std::string& out, uint32_t value)
{
    // The low half goes first, giving four bytes least significant first.
    Le16(out, value & 0xFFFF);
    Le16(out, value >> 16);
}

void Be32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data)
{
    // The length counts only the data, while the CRC covers the type name and the data together.
    Be32(png, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    Be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

uint8_t Grey(const uint8_t* rgba)
{
    // The weights add up to 256, so the shift yields a weighted mean in 0 to 255; pure white gives
    // 255 × 256 >> 8 = 255.
    return uint8_t((rgba[0] * 77 + rgba[1] * 150 + rgba[2] * 29) >> 8);
}

// Filters one row of bytes per pixel bpp against the row above (filters 0-4 of PNG).
std::string FilterRow(const std::string& row, const std::string& above, int filter, int bpp)
{
    // The output starts with the filter type byte. For byte i, a is the byte bpp earlier in this
    // row, b is the byte above, and c is the byte bpp earlier above; a and c are 0 within the
    // first pixel. above must be as long as row.
    std::string out(1, char(filter));
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= size_t(bpp) ? uint8_t(row[i - bpp]) : 0;
        const int b = uint8_t(above[i]);
        const int c = i >= size_t(bpp) ? uint8_t(above[i - bpp]) : 0;
        int predictor = 0;
        switch (filter) {
        case 1:
            predictor = a;
            break;
        case 2:
            predictor = b;
            break;
        case 3:
            // For example, a = 10 and b = 21 give a predictor of 15.
            predictor = (a + b) / 2;
            break;
        case 4: {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Paeth ties go to a first, then b.
            predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            break;
        }
        default:
            break;
        }
        // The difference wraps modulo 256.
        out.push_back(char(uint8_t(row[i]) - predictor));
    }
    return out;
}

} // namespace

std::string EncodeBmp(const scenery::Image& image, int bits, bool topDown)
{
    const int width = image.width(), height = image.height();
    // Rows are padded to a multiple of four bytes. Width 5 at 24 bits gives (120 + 31) / 32 × 4 =
    // 16, that is, 15 pixel bytes and 1 pad byte.
    const uint32_t stride = (uint32_t(width) * uint32_t(bits) + 31) / 32 * 4;
    const uint32_t paletteBytes = bits == 8 ? 1024 : 0;
    std::string out = "BM";
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, followed by the
    // palette and the rows.
    Le32(out, 54 + paletteBytes + stride * uint32_t(height));
    Le32(out, 0);
    Le32(out, 54 + paletteBytes);
    Le32(out, 40);
    Le32(out, uint32_t(width));
    // A negative height marks top-down row order.
    Le32(out, uint32_t(topDown ? -height : height));
    Le16(out, 1);
    Le16(out, uint32_t(bits));
    Le32(out, 0); // BI_RGB
    Le32(out, stride * uint32_t(height));
    Le32(out, 2835);
    Le32(out, 2835);
    Le32(out, bits == 8 ? 256 : 0);
    Le32(out, 0);
    for (uint32_t i = 0; i < paletteBytes / 4; ++i)
        Le32(out, i * 0x010101);
    for (int r = 0; r < height; ++r) {
        const int y = topDown ? r : height - 1 - r;
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            if (bits == 8) {
                row.push_back(char(Grey(p)));
                continue;
            }
            // Colour is written as B, G, R, with alpha added only at 32 bits.
            row += {char(p[2]), char(p[1]), char(p[0])};
            if (bits == 32)
                row.push_back(char(p[3]));
        }
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

std::string EncodePng(const scenery::Image& image, int colourType, bool deep, int filter)
{
    const int width = image.width(), height = image.height();
    const int depth = deep ? 16 : 8;
    std::vector<uint32_t> palette; // RGBA
    std::string raw, above;
    int bpp = 1;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            std::vector<uint8_t> samples;
            switch (colourType) {
            case 0:
                samples = {Grey(p)};
                break;
            case 2:
                samples = {p[0], p[1], p[2]};
                break;
            case 3: {
                // Colours beyond the 256th share the last entry.
                const uint32_t rgba
                    = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
                auto found = std::find(palette.begin(), palette.end(), rgba);
                // The palette holds the first 256 distinct colours in scan order.
                if (found == palette.end() && palette.size() < 256) {
                    palette.push_back(rgba);
                    found = palette.end() - 1;
                }
                samples = {uint8_t(found == palette.end() ? 255 : found - palette.begin())};
                break;
            }
            default:
                samples = {p[0], p[1], p[2], p[3]};
                break;
            }
            for (uint8_t sample : samples) {
                row.push_back(char(sample));
                // Each sample is doubled to two bytes at 16 bits, so bpp for 16-bit RGBA comes to
                // 4 × 16 / 8 = 8.
                if (depth == 16)
                    row.push_back(char(sample ^ 0x5A)); // a low byte of its own
            }
            bpp = int(samples.size()) * depth / 8;
        }
        // The first row is filtered against zeros, which PNG assumes above the top row.
        if (above.empty())
            above.assign(row.size(), '\0');
        raw += FilterRow(row, above, filter, bpp);
        above = row;
    }
    // compressBound gives the worst-case size. compress2 writes a zlib stream with its header and
    // checksum, which is what IDAT holds, and then the string is cut to the size actually written.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
        uLong(raw.size()), 9);
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    Be32(header, uint32_t(width));
    Be32(header, uint32_t(height));
    // Compression method, filter method and interlace are all 0.
    header += {char(depth), char(colourType), 0, 0, 0};
    Chunk(png, "IHDR", header);
    if (colourType == 3) {
        std::string plte, trns;
        for (uint32_t rgba : palette) {
            // The top three bytes of each packed value go to PLTE and the low byte (alpha) to
            // tRNS, in the same order so that indices match.
            plte += {char(rgba >> 24), char(rgba >> 16), char(rgba >> 8)};
            trns.push_back(char(rgba));
        }
        Chunk(png, "PLTE", plte);
        Chunk(png, "tRNS", trns);
    }
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

std::string EncodeRleTga(const scenery::Image& image, int bits)
{
    std::string out;
    // There is no ID field and no colour map; type 10 is run-length true colour. The five zero
    // bytes are the colour map spec, followed by a zero x and y origin.
    out += {0, 0, 10};
    out.append(5, '\0');
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, uint32_t(image.width()));
    Le16(out, uint32_t(image.height()));
    out.push_back(char(bits));
    // Bit 5 puts the top row first, and the low bits give 8 alpha bits at 32 bits per pixel.
    out.push_back(char(0x20 | (bits == 32 ? 8 : 0))); // top row first
    const int bytes = bits / 8;
    auto pixel = [&](int x, int y) {
        const uint8_t* p = image.Pixel(x, y);
        std::string s = {char(p[2]), char(p[1]), char(p[0]), char(p[3])};
        // Pixels are cut to 3 or 4 bytes, so at 24 bits two pixels that differ only in alpha
        // compare equal and can share a run.
        return s.substr(0, size_t(bytes));
    };
    // Runs of equal pixels become run packets, the rest raw packets, neither crossing a row.
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            int run = 1;
            while (x + run < image.width() && run < 128 && pixel(x + run, y) == pixel(x, y))
                ++run;
            // A run packet holds up to 128 equal pixels, written as 0x80 | (count - 1) followed by
            // one pixel.
            if (run > 1) {
                out.push_back(char(0x80 | (run - 1)));
                out += pixel(x, y);
            } else {
                int raw = 1;
                // A raw packet grows while the next pixel differs from the one after it, so it
                // stops just before a pair of equal pixels. For A B C C, it writes a raw packet of
                // A B and then a run of two Cs.
                while (x + raw < image.width() && raw < 128
                    && (x + raw + 1 >= image.width() || pixel(x + raw + 1, y) != pixel(x + raw, y)))
                    ++raw;
                out.push_back(char(raw - 1));
                for (int i = 0; i < raw; ++i)
                    out += pixel(x + i, y);
                // This advances x past the raw pixels as well.
                run = raw;
            }
            x += run;
        }
    }
    return out;
}

std::string EncodeDxtDds(const scenery::Image& image, const char* fourCC)
{
    // Only the fourth character is checked; anything other than '1' or '3' gives DXT5.
    const platform::PixelFormat format = fourCC[3] == '1' ? platform::PixelFormat::DXT1
        : fourCC[3] == '3'                                ? platform::PixelFormat::DXT3
                                                          : platform::PixelFormat::DXT5;
    const size_t blockBytes = format == platform::PixelFormat::DXT1 ? 8 : 16;
    int levels = 1;
    // Levels continue until the longer side reaches 1, so a side of 16 gives 16, 8, 4, 2 and 1,
    // which is five levels.
    for (int side = std::max(image.width(), image.height()); side > 1; side /= 2)
        ++levels;

    // Level pixels as B, G, R, A, each level a 2 x 2 box average of the one above.
    int width = image.width(), height = image.height();
    std::vector<uint8_t> bgra(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            uint8_t* q = &bgra[(size_t(y) * width + x) * 4];
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
        }
    std::string data;
    for (int level = 0; level < levels; ++level) {
        for (int by = 0; by < (height + 3) / 4; ++by)
            for (int bx = 0; bx < (width + 3) / 4; ++bx) {
                uint8_t block[64];
                for (int i = 0; i < 16; ++i) {
                    // Blocks cover the level rounded up to multiples of 4. Pixels past an edge
                    // repeat the last column or row, so a 1 × 1 level fills its block with its one
                    // pixel.
                    const int x = std::min(bx * 4 + i % 4, width - 1),
                              y = std::min(by * 4 + i / 4, height - 1);
                    std::copy_n(&bgra[(size_t(y) * width + x) * 4], 4, block + i * 4);
                }
                uint8_t encoded[16];
                platform::EncodeDxtBlock(format, block, encoded);
                data.append(reinterpret_cast<const char*>(encoded), blockBytes);
            }
        // Sides stop halving at 1. Once a side is 1, both samples along it clamp to the same
        // pixel, so averaging happens only along the other side.
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        std::vector<uint8_t> next(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int sx = std::min(x * 2 + k % 2, width - 1),
                                  sy = std::min(y * 2 + k / 2, height - 1);
                        sum += bgra[(size_t(sy) * width + sx) * 4 + c];
                    }
                    // The average truncates.
                    next[(size_t(y) * w + x) * 4 + c] = uint8_t(sum / 4);
                }
        bgra.swap(next);
        width = w;
        height = h;
    }

    std::string out = "DDS ";
    Le32(out, 124);
    Le32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000); // caps, size, format, mips, linear size
    Le32(out, uint32_t(image.height()));
    Le32(out, uint32_t(image.width()));
    Le32(out, uint32_t((image.width() + 3) / 4 * (image.height() + 3) / 4 * blockBytes));
    Le32(out, 0);
    Le32(out, uint32_t(levels));
    // These are the eleven reserved words of the 124-byte header. Next come the 32-byte pixel
    // format, its five unused count and mask words, and the caps words.
    out.append(11 * 4, '\0');
    Le32(out, 32);
    Le32(out, 0x4); // a four-character code
    out.append(fourCC, 4);
    out.append(5 * 4, '\0');
    Le32(out, 0x1000 | 0x8 | 0x400000); // texture, complex, mip map
    out.append(4 * 4, '\0');
    return out + data;
}

} // namespace fuzzseeds
