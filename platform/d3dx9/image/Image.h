#pragma once
// A decoded picture file: its size, the pixel format the file stores, and its pixels as 32-bit
// B, G, R, A bytes (the memory order of A8R8G8B8), top row first, with the file's mip levels.

#include "platform/d3dx9/image/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Headers beyond these are refused before anything is allocated: no texture of this program comes
// near them, and a damaged or hostile header cannot make the reader claim gigabytes.
constexpr unsigned kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 24;

enum class ImageFileType { Bmp, Tga, Png, Dds };

const char* ImageFileTypeName(ImageFileType type);

// What a file's header says, read without decoding the pixels.
struct ImageInfo {
    unsigned width = 0;
    unsigned height = 0;
    // The file's own pixel layout: R8G8B8 for 24-bit pictures, A8R8G8B8 when the file carries
    // alpha, X8R8G8B8 for 32-bit pictures without alpha, DXT1/DXT3/DXT5 for compressed DDS.
    PixelFormat format = PixelFormat::Unknown;
    unsigned mipLevels = 1; // levels the file holds (DDS), else 1
    ImageFileType fileType = ImageFileType::Bmp;
};

struct ImageLevel {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> pixels; // width x height x 4 bytes: B, G, R, A; top row first, rows packed
    std::vector<uint8_t> blocks; // compressed levels: the blocks as the file stores them; else empty
};

struct Image {
    PixelFormat format = PixelFormat::Unknown; // as ImageInfo::format
    ImageFileType fileType = ImageFileType::Bmp;
    std::vector<ImageLevel> levels; // level 0 is the full picture; each further level halves

    unsigned Width() const { return levels.empty() ? 0 : levels[0].width; }
    unsigned Height() const { return levels.empty() ? 0 : levels[0].height; }
    ImageInfo Info() const;
    // The level's pixels as an A8R8G8B8 view (an empty view for a missing level).
    ConstPixelView Pixels(size_t level = 0) const;
    // The level as the file stores it: its DXT blocks when it keeps them, else Pixels(level).
    ConstPixelView Stored(size_t level = 0) const;
};

// True when width x height is within the limits above (and neither is 0); else false with a reason.
bool CheckImageSize(uint64_t width, uint64_t height, std::string* error);

// Sets *error (when given) to "<prefix>: <reason>" and returns false: the readers' one way to fail.
bool ImageError(std::string* error, const char* prefix, const std::string& reason);

} // namespace platform
