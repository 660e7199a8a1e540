/*
 * Reads DDS files into an Image with one ImageLevel per mip level. ParseHeader checks the
 * signature, header size, kind of texture, pixel format, dimensions and level count, and that the
 * bytes of all levels follow the header. ReadDds relies on those checks and walks the levels in
 * file order, copying uncompressed pixels and keeping compressed blocks alongside a decoded copy.
 */
#include "platform/d3dx9/image/DdsReader.h"

#include "platform/d3dx9/image/DxtCodec.h"
#include "platform/d3dx9/image/LittleEndian.h"
#include "platform/d3dx9/image/MipChain.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

const char kWhat[] = "DDS";

// The file: "DDS " and a 124-byte header (with a 32-byte pixel format at offset 72 of it), then
// the levels one after another, largest first, rows tightly packed.
constexpr size_t kHeaderEnd = 4 + 124;
// Bits of the header flags, of the pixel format flags and of the second caps word, as DDS defines
// them.
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// Packs four characters little-endian, as a four-character code is stored, so the first character
// lands in the low byte.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16
        | uint32_t(uint8_t(d)) << 24;
}

// Accepts only the three DXT codes, or 32-bit masks that put blue, green and red in bytes 0, 1 and
// 2; any other combination is refused, including 32-bit with a different alpha mask.
bool ParsePixelFormat(const uint8_t* pf, PixelFormat* format, std::string* error)
{
    if (LoadLe32(pf) != 32)
        return ImageError(error, kWhat, "pixel format block is not 32 bytes");
    const uint32_t flags = LoadLe32(pf + 4);
    if (flags & kPixelFourCC) {
        switch (LoadLe32(pf + 8)) {
        case FourCC('D', 'X', 'T', '1'):
            *format = PixelFormat::DXT1;
            return true;
        case FourCC('D', 'X', 'T', '3'):
            *format = PixelFormat::DXT3;
            return true;
        case FourCC('D', 'X', 'T', '5'):
            *format = PixelFormat::DXT5;
            return true;
        default:
            return ImageError(error, kWhat, "unsupported compressed format");
        }
    }
    const uint32_t bits = LoadLe32(pf + 12);
    const uint32_t red = LoadLe32(pf + 16), green = LoadLe32(pf + 20), blue = LoadLe32(pf + 24);
    const uint32_t alpha = LoadLe32(pf + 28);
    if ((flags & kPixelRgb) && bits == 32 && red == 0x00FF0000u && green == 0x0000FF00u
        && blue == 0x000000FFu) {
        // Without the alpha flag the fourth byte is ignored, whatever the alpha mask says.
        if (!(flags & kPixelAlpha)) {
            *format = PixelFormat::X8R8G8B8;
            return true;
        }
        if (alpha == 0xFF000000u) {
            *format = PixelFormat::A8R8G8B8;
            return true;
        }
    }
    return ImageError(error, kWhat, "unsupported pixel format");
}

size_t LevelBytes(PixelFormat format, unsigned width, unsigned height)
{
    return RowBytes(format, width) * RowCount(format, height);
}

bool ParseHeader(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    if (data == nullptr || size < kHeaderEnd)
        return ImageError(error, kWhat, "file shorter than its header");
    if (std::memcmp(data, "DDS ", 4) != 0)
        return ImageError(error, kWhat, "missing \"DDS \" signature");
    const uint8_t* h = data + 4;
    if (LoadLe32(h) != 124)
        return ImageError(error, kWhat, "header is not 124 bytes");
    const uint32_t flags = LoadLe32(h + 4);
    const uint32_t height = LoadLe32(h + 8), width = LoadLe32(h + 12);
    const uint32_t caps2 = LoadLe32(h + 108);
    // Either the depth flag or a cube or volume cap is enough to refuse the file.
    if ((flags & kFlagDepth) || (caps2 & (kCaps2CubeMap | kCaps2Volume)))
        return ImageError(error, kWhat, "cube maps and volume textures are not supported");
    PixelFormat format = PixelFormat::Unknown;
    if (!ParsePixelFormat(h + 72, &format, error))
        return false;
    std::string reason;
    if (!CheckImageSize(width, height, &reason))
        return ImageError(error, kWhat, reason);
    uint32_t levels = 1;
    // The mip count field is read only when its flag is set; a count of 0 or 1 leaves one level.
    if ((flags & kFlagMipMapCount) && LoadLe32(h + 24) > 1)
        levels = LoadLe32(h + 24);
    // A count beyond what the dimensions allow is refused, not clamped.
    if (levels > MipLevelCount(width, height))
        return ImageError(error, kWhat, "more mip levels than the size allows");

    // Bounded by the size limits, so the sum cannot overflow.
    uint64_t needed = 0;
    // Each level halves width and height, never below 1: for a 5x3 image the levels are 5x3, 2x1,
    // 1x1.
    for (uint32_t i = 0; i < levels; ++i)
        needed += LevelBytes(format, std::max(1u, width >> i), std::max(1u, height >> i));
    // size is at least kHeaderEnd here, so the subtraction cannot wrap.
    if (needed > size - kHeaderEnd)
        return ImageError(error, kWhat, "pixel data cut short");

    info->width = width;
    info->height = height;
    info->format = format;
    info->mipLevels = levels;
    info->fileType = ImageFileType::Dds;
    return true;
}

// Decodes each 4x4 block into a 64-byte scratch and copies only the part inside the level: for a
// 5-wide level the second block column contributes 1 column.
void DecodeBlocks(PixelFormat format, ImageLevel& level)
{
    const unsigned blockBytes = BlockBytes(format);
    const unsigned columns = (level.width + 3) / 4, rows = (level.height + 3) / 4;
    uint8_t pixels[64];
    for (unsigned by = 0; by < rows; ++by) {
        for (unsigned bx = 0; bx < columns; ++bx) {
            // Blocks are stored row by row, left to right, BlockBytes each.
            DecodeDxtBlock(format, level.blocks.data() + (size_t(by) * columns + bx) * blockBytes, pixels);
            const unsigned w = std::min(4u, level.width - bx * 4), h = std::min(4u, level.height - by * 4);
            for (unsigned j = 0; j < h; ++j)
                std::memcpy(level.pixels.data() + ((size_t(by) * 4 + j) * level.width + bx * 4) * 4,
                    pixels + j * 16, size_t(w) * 4);
        }
    }
}

} // namespace

bool ReadDdsInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    ImageInfo parsed;
    if (!ParseHeader(data, size, &parsed, error))
        return false;
    if (info)
        *info = parsed;
    return true;
}

bool ReadDds(const uint8_t* data, size_t size, Image* image, std::string* error)
{
    ImageInfo info;
    if (!ParseHeader(data, size, &info, error))
        return false;
    Image result;
    result.format = info.format;
    result.fileType = ImageFileType::Dds;
    result.levels.resize(info.mipLevels);
    const uint8_t* p = data + kHeaderEnd;
    for (unsigned i = 0; i < info.mipLevels; ++i) {
        ImageLevel& level = result.levels[i];
        level.width = std::max(1u, info.width >> i);
        level.height = std::max(1u, info.height >> i);
        const size_t bytes = LevelBytes(info.format, level.width, level.height);
        level.pixels.resize(size_t(level.width) * level.height * 4);
        if (IsCompressed(info.format)) {
            level.blocks.assign(p, p + bytes);
            DecodeBlocks(info.format, level);
        } else {
            // Uncompressed levels copy straight in; for X8R8G8B8 the unused fourth byte of each
            // pixel is then set to 255 so the pixels read as opaque.
            std::memcpy(level.pixels.data(), p, bytes);
            if (info.format == PixelFormat::X8R8G8B8)
                for (size_t k = 3; k < level.pixels.size(); k += 4)
                    level.pixels[k] = 0xFF;
        }
        // ParseHeader has already checked that the bytes of every level are present, so p never
        // passes the end.
        p += bytes;
    }
    if (image)
        *image = std::move(result);
    return true;
}

} // namespace platform
