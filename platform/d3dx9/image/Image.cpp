/*
 * Names file kinds, sums up a decoded Image as an ImageInfo, hands out views of its levels, and
 * gives the readers their shared size check and error message shape. Pixels describes the packed
 * four-byte pixels of a level, while Stored switches to the compressed blocks only when the level
 * kept them.
 */
#include "platform/d3dx9/image/Image.h"

namespace platform {

const char* ImageFileTypeName(ImageFileType type)
{
    switch (type) {
    case ImageFileType::Bmp:
        return "BMP";
    case ImageFileType::Tga:
        return "TGA";
    case ImageFileType::Png:
        return "PNG";
    case ImageFileType::Dds:
        return "DDS";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

ImageInfo Image::Info() const
{
    ImageInfo info;
    info.width = Width();
    info.height = Height();
    info.format = format;
    // The count comes from the vector, so an image with no levels reports 0 levels and a size of 0
    // x 0.
    info.mipLevels = unsigned(levels.size());
    info.fileType = fileType;
    return info;
}

ConstPixelView Image::Pixels(size_t level) const
{
    if (level >= levels.size())
        return {};
    const ImageLevel& l = levels[level];
    // The pitch is width x 4 because ImageLevel::pixels is packed with no row padding.
    return {l.pixels.data(), size_t(l.width) * 4, PixelFormat::A8R8G8B8, l.width, l.height};
}

ConstPixelView Image::Stored(size_t level) const
{
    if (level >= levels.size())
        return {};
    const ImageLevel& l = levels[level];
    // A compressed format whose level holds no blocks, such as a level made by resizing, falls
    // back to the decoded pixels.
    if (l.blocks.empty() || !IsCompressed(format))
        return Pixels(level);
    // The pitch is one row of blocks: DXT1 of width 10 gives (10 + 3) / 4 = 3 blocks x 8 = 24
    // bytes.
    return {l.blocks.data(), RowBytes(format, l.width), format, l.width, l.height};
}

bool CheckImageSize(uint64_t width, uint64_t height, std::string* error)
{
    if (width == 0 || height == 0) {
        if (error)
            *error = "image has no pixels";
        return false;
    }
    // The product is reached only when both sides are at most 16384, so it cannot overflow 64
    // bits. 8192 x 4096 = 2^25 pixels is refused even though each side fits.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        if (error)
            *error = "image of " + std::to_string(width) + " x " + std::to_string(height)
                + " pixels is too large";
        return false;
    }
    return true;
}

bool ImageError(std::string* error, const char* prefix, const std::string& reason)
{
    if (error)
        *error = std::string(prefix) + ": " + reason;
    return false;
}

} // namespace platform
