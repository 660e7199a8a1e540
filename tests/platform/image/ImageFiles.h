#pragma once
// Small picture files written byte by byte for the reader tests.

#include <cstdint>
#include <string>
#include <vector>

namespace imagetest {

// Bytes from a list of values 0..255.
std::string Bytes(std::initializer_list<int> values);
std::string Le16(unsigned value);
std::string Le32(uint32_t value);
std::string Be32(uint32_t value);

// An 18-byte TGA header followed by the image id and the pixel bytes given.
std::string Tga(int imageType, unsigned width, unsigned height, unsigned bits, int descriptor,
    const std::string& pixels, const std::string& id = "");

// "BM" file header and a 40-byte info header, then the palette and the pixel rows as given
// (rows already padded). pixelOffset 0 places the pixels right after the palette.
std::string Bmp(int32_t width, int32_t height, unsigned bits, const std::string& rows,
    const std::string& palette = "", uint32_t pixelOffset = 0, uint32_t coloursUsed = 0);

// "DDS " and the 124-byte header for a 32-bit RGB format (alpha mask set when withAlpha) or a
// four-character code; levels > 1 sets the mip count. The level data follows as given.
std::string DdsRgb(unsigned width, unsigned height, unsigned levels, bool withAlpha, const std::string& data);
std::string DdsFourCC(
    unsigned width, unsigned height, unsigned levels, const char* fourCC, const std::string& data);

// One PNG chunk: length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data);
// A zlib stream of stored (uncompressed) deflate blocks.
std::string ZlibStored(const std::string& data);
std::string PngHeader(unsigned width, unsigned height, int bitDepth, int colourType, int interlace = 0);
// A complete PNG: signature, IHDR, the extra chunks (PLTE, tRNS ...), one IDAT of the filtered
// scan lines (each starting with its filter byte) and IEND.
std::string Png(unsigned width, unsigned height, int bitDepth, int colourType, const std::string& scanLines,
    const std::string& extraChunks = "");

} // namespace imagetest
