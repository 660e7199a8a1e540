/*
 * Reads uncompressed Windows bitmaps into a single-level image of four bytes per pixel in blue,
 * green, red, alpha order. ParseHeader checks everything both entry points rely on (signature,
 * header size, depth, dimensions, palette, and that every row fits in the buffer) and records the
 * layout in BmpLayout. ReadBmp then walks the rows, flipping bottom-up files, expanding palette or
 * direct pixels and setting alpha to opaque.
 */
#include "platform/d3dx9/image/BmpReader.h"

#include "platform/d3dx9/image/LittleEndian.h"

namespace platform {
namespace {

const char kWhat[] = "BMP";
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

// Where the pixels lie in the file and how to read them, as found by ParseHeader; the offsets are
// 64-bit so sums of 32-bit file fields cannot wrap.
struct BmpLayout {
    ImageInfo info;
    unsigned bits = 0;
    bool topDown = false;
    uint64_t pixelOffset = 0;
    uint64_t rowPitch = 0;
    uint64_t paletteOffset = 0;
    uint32_t paletteEntries = 0;
};

bool ParseHeader(const uint8_t* data, size_t size, BmpLayout* layout, std::string* error)
{
    if (data == nullptr || size < kFileHeaderSize + kInfoHeaderSize)
        return ImageError(error, kWhat, "file shorter than its headers");
    if (data[0] != 'B' || data[1] != 'M')
        return ImageError(error, kWhat, "missing \"BM\" signature");
    // Offset of the pixel array from the start of the file, taken from the file header.
    const uint32_t pixelOffset = LoadLe32(data + 10);
    const uint8_t* h = data + kFileHeaderSize;
    const uint32_t headerSize = LoadLe32(h);
    // Smaller headers such as the 12-byte core header are refused; larger ones are accepted, only
    // their first 40 bytes are read, and the palette is taken to start right after the whole
    // header.
    if (headerSize < kInfoHeaderSize)
        return ImageError(error, kWhat, "unsupported header of " + std::to_string(headerSize) + " bytes");
    if (kFileHeaderSize + uint64_t(headerSize) > size)
        return ImageError(error, kWhat, "header runs past the end of the file");
    const int32_t width = int32_t(LoadLe32(h + 4));
    const int32_t height = int32_t(LoadLe32(h + 8));
    const unsigned planes = LoadLe16(h + 12), bits = LoadLe16(h + 14);
    const uint32_t compression = LoadLe32(h + 16), coloursUsed = LoadLe32(h + 32);
    if (planes != 1)
        return ImageError(error, kWhat, "plane count is not 1");
    if (compression != 0)
        return ImageError(error, kWhat, "compressed bitmaps are not supported");
    if (bits != 8 && bits != 24 && bits != 32)
        return ImageError(error, kWhat, std::to_string(bits) + " bits per pixel are not supported");
    if (width <= 0 || height == 0)
        return ImageError(error, kWhat, "image has no pixels");
    // A negative height means rows top first (and INT32_MIN has no positive counterpart).
    const uint64_t rows = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    std::string reason;
    if (!CheckImageSize(uint64_t(width), rows, &reason))
        return ImageError(error, kWhat, reason);

    layout->bits = bits;
    layout->topDown = height < 0;
    layout->paletteOffset = kFileHeaderSize + uint64_t(headerSize);
    if (bits == 8) {
        layout->paletteEntries = coloursUsed == 0 ? 256 : coloursUsed;
        if (layout->paletteEntries > 256)
            return ImageError(error, kWhat, "palette of more than 256 colours");
        if (layout->paletteOffset + uint64_t(layout->paletteEntries) * 4 > size)
            return ImageError(error, kWhat, "palette cut short");
    }
    if (pixelOffset < layout->paletteOffset)
        return ImageError(error, kWhat, "pixel data overlaps the headers");
    layout->pixelOffset = pixelOffset;
    // Rows are padded to a multiple of four bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 *
    // 4 = 12 bytes, of which 9 hold pixels.
    layout->rowPitch = (uint64_t(width) * bits + 31) / 32 * 4;
    // The last row may lack its padding.
    const uint64_t needed = layout->rowPitch * (rows - 1) + (uint64_t(width) * bits + 7) / 8;
    // Tested against the room left after the offset so a large offset cannot make a sum overflow;
    // checking pixelOffset against size first keeps the subtraction from wrapping.
    if (layout->pixelOffset > size || needed > size - layout->pixelOffset)
        return ImageError(error, kWhat, "pixel data cut short");

    layout->info.width = unsigned(width);
    layout->info.height = unsigned(rows);
    // Only 24-bit files are reported as R8G8B8; 8-bit and 32-bit ones are reported as X8R8G8B8.
    layout->info.format = bits == 24 ? PixelFormat::R8G8B8 : PixelFormat::X8R8G8B8;
    layout->info.mipLevels = 1;
    layout->info.fileType = ImageFileType::Bmp;
    return true;
}

} // namespace

bool ReadBmpInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    BmpLayout layout;
    if (!ParseHeader(data, size, &layout, error))
        return false;
    if (info)
        *info = layout.info;
    return true;
}

bool ReadBmp(const uint8_t* data, size_t size, Image* image, std::string* error)
{
    BmpLayout layout;
    if (!ParseHeader(data, size, &layout, error))
        return false;
    const unsigned width = layout.info.width, height = layout.info.height;
    ImageLevel level;
    level.width = width;
    level.height = height;
    // Every depth is expanded to four bytes per pixel.
    level.pixels.resize(size_t(width) * height * 4);
    const uint8_t* palette = data + layout.paletteOffset;
    for (unsigned row = 0; row < height; ++row) {
        const uint8_t* in = data + layout.pixelOffset + layout.rowPitch * row;
        // Bottom-up files store the last image row first, so file row 0 goes to output row height
        // - 1.
        uint8_t* out = level.pixels.data() + size_t(layout.topDown ? row : height - 1 - row) * width * 4;
        for (unsigned x = 0; x < width; ++x, out += 4) {
            if (layout.bits == 8) {
                const unsigned index = in[x];
                // An index past the palette shows black rather than reading past it.
                for (int c = 0; c < 3; ++c)
                    out[c] = index < layout.paletteEntries ? palette[index * 4 + c] : 0;
            } else {
                // A pixel is 3 bytes at 24 bits and 4 at 32 bits.
                const uint8_t* p = in + size_t(x) * (layout.bits / 8);
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
            }
            out[3] = 0xFF;
        }
    }
    Image result;
    result.format = layout.info.format;
    result.fileType = ImageFileType::Bmp;
    result.levels.push_back(std::move(level));
    // With a null image the file is still decoded and the result is simply dropped.
    if (image)
        *image = std::move(result);
    return true;
}

} // namespace platform
