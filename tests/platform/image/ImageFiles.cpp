/*
 * Builds small image files byte by byte for the image reader tests. Little- and big-endian integer
 * encoders feed TGA, BMP, DDS and PNG writers, which lay out each format's headers field by field
 * and append the caller's pixel bytes unchanged. Both DDS writers share one header builder that
 * chooses between a 32-bit RGB pixel format with fixed masks and a four-character code. PNG files
 * carry real CRC-32 chunk checksums and a zlib stream of stored deflate blocks with an Adler-32
 * trailer, so readers that verify checksums accept them.
 */
#include "ImageFiles.h"

#include <algorithm>

namespace imagetest {
namespace {

// Bitwise reflected CRC-32 as PNG uses it. 0u - (crc & 1) is all ones when the low bit is set, so
// the polynomial is XORed in only then. Start and end are XORed with all ones.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Adler-32 as zlib uses it: a sums the bytes starting from 1, b sums each running a, both modulo
// 65521. An empty input gives 1.
uint32_t Adler32(const std::string& bytes)
{
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::string DdsHeader(unsigned width, unsigned height, unsigned levels, uint32_t pitchOrSize,
    uint32_t pixelFlags, const char* fourCC, bool withAlpha)
{
    std::string h = "DDS ";
    h += Le32(124);
    // The flags word; levels > 1 adds the bit that makes the mip count valid.
    h += Le32(0x1007 | (levels > 1 ? 0x20000 : 0));
    // DDS stores height before width, then pitch or linear size, depth 0 and the mip count, ending
    // at offset 32.
    h += Le32(height) + Le32(width) + Le32(pitchOrSize) + Le32(0) + Le32(levels);
    // The reserved fields run to offset 76, where the 32-byte pixel format begins.
    h += std::string(44, '\0');
    h += Le32(32) + Le32(pixelFlags);
    h += fourCC ? std::string(fourCC, 4) : Le32(0);
    // Either five zero fields after the code, or a 32-bit count with the R, G and B masks and an
    // alpha mask only when withAlpha is set.
    if (fourCC)
        h += Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
    else
        h += Le32(32) + Le32(0x00FF0000) + Le32(0x0000FF00) + Le32(0x000000FF)
            + Le32(withAlpha ? 0xFF000000 : 0);
    // The caps fields close the header, so the result is always 4 + 124 = 128 bytes.
    h += Le32(0x1000 | (levels > 1 ? 0x400008 : 0)) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
    return h;
}

} // namespace

// Each value keeps only its low 8 bits, so 256 becomes 0 and -1 becomes 255.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += char(uint8_t(v));
    return out;
}

std::string Le16(unsigned value)
{
    return Bytes({int(value & 255), int((value >> 8) & 255)});
}

std::string Le32(uint32_t value)
{
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

std::string Be32(uint32_t value)
{
    return Bytes({int(value >> 24), int((value >> 16) & 255), int((value >> 8) & 255), int(value & 255)});
}

std::string Tga(int imageType, unsigned width, unsigned height, unsigned bits, int descriptor,
    const std::string& pixels, const std::string& id)
{
    // The id length, no colour map, the image type, then five zero colour-map bytes. With the 4 +
    // 4 + 2 bytes below, the header is 18 bytes.
    std::string h = Bytes({int(id.size()), 0, imageType, 0, 0, 0, 0, 0});
    h += Le16(0) + Le16(0) + Le16(width) + Le16(height);
    h += Bytes({int(bits), descriptor});
    return h + id + pixels;
}

std::string Bmp(int32_t width, int32_t height, unsigned bits, const std::string& rows,
    const std::string& palette, uint32_t pixelOffset, uint32_t coloursUsed)
{
    // By default the pixels start right after the 14-byte file header, the 40-byte info header and
    // the palette, for example 54 + 8 for a two-entry palette.
    const uint32_t offset = pixelOffset ? pixelOffset : uint32_t(14 + 40 + palette.size());
    std::string f = "BM" + Le32(uint32_t(offset + rows.size())) + Le32(0) + Le32(offset);
    f += Le32(40) + Le32(uint32_t(width)) + Le32(uint32_t(height)) + Le16(1) + Le16(bits);
    // No compression, the size of the rows, 2835 pixels per metre on both axes, and the given
    // count of colours used.
    f += Le32(0) + Le32(uint32_t(rows.size())) + Le32(2835) + Le32(2835) + Le32(coloursUsed) + Le32(0);
    f += palette;
    // Pads with zeros up to an explicit pixelOffset that lies beyond the palette.
    if (f.size() < offset)
        f += std::string(offset - f.size(), '\0');
    return f + rows;
}

std::string DdsRgb(unsigned width, unsigned height, unsigned levels, bool withAlpha, const std::string& data)
{
    // The pitch is 4 bytes per pixel; the pixel-format flags mark RGB and, with withAlpha, an
    // alpha channel.
    return DdsHeader(width, height, levels, width * 4, 0x40 | (withAlpha ? 1 : 0), nullptr, withAlpha) + data;
}

std::string DdsFourCC(
    unsigned width, unsigned height, unsigned levels, const char* fourCC, const std::string& data)
{
    return DdsHeader(width, height, levels, 0, 0x4, fourCC, false) + data;
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    // The length counts only the data, while the CRC covers the type and the data.
    return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
}

std::string ZlibStored(const std::string& data)
{
    std::string out = Bytes({0x78, 0x01});
    size_t position = 0;
    do {
        // A stored block's length is a 16-bit field, so 70000 bytes become blocks of 65535 and
        // 4465, and only the second is marked last. The do-while still writes one empty final
        // block for empty data.
        const size_t length = std::min<size_t>(65535, data.size() - position);
        const bool last = position + length == data.size();
        out += Bytes({last ? 1 : 0}) + Le16(unsigned(length)) + Le16(unsigned(~length & 0xFFFF));
        out += data.substr(position, length);
        position += length;
    } while (position < data.size());
    return out + Be32(Adler32(data));
}

std::string PngHeader(unsigned width, unsigned height, int bitDepth, int colourType, int interlace)
{
    return PngChunk("IHDR", Be32(width) + Be32(height) + Bytes({bitDepth, colourType, 0, 0, interlace}));
}

std::string Png(unsigned width, unsigned height, int bitDepth, int colourType, const std::string& scanLines,
    const std::string& extraChunks)
{
    return Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})
        + PngHeader(width, height, bitDepth, colourType) + extraChunks
        + PngChunk("IDAT", ZlibStored(scanLines)) + PngChunk("IEND", "");
}

} // namespace imagetest
