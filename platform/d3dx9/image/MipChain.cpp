/*
 * Works out texture level sizes and builds a chain of levels from a decoded image. Each level is
 * either copied from the image when the sizes match, or made by reading a view into float colours,
 * resampling, and writing packed A8R8G8B8 pixels. The levels are built from the top down, because
 * each level after the first is resampled from the level just built in the result.
 */
#include "platform/d3dx9/image/MipChain.h"

#include "platform/d3dx9/image/PixelCodec.h"

#include <algorithm>

namespace platform {
namespace {

bool ResizeLevel(const ConstPixelView& source, ResizeFilter filter, ImageLevel& level)
{
    // The whole source level is read into float colours before it is resampled.
    std::vector<ColourF> colours(size_t(source.width) * source.height);
    if (!ReadPixels(source, {0, 0, int(source.width), int(source.height)}, colours.data()))
        return false;
    const std::vector<ColourF> sized
        = Resample(colours.data(), source.width, source.height, level.width, level.height, filter);
    // A resized level gets fresh packed pixels and keeps empty blocks, so Stored gives its pixels
    // even for a DXT format.
    level.pixels.assign(size_t(level.width) * level.height * 4, 0);
    PixelView view {
        level.pixels.data(), size_t(level.width) * 4, PixelFormat::A8R8G8B8, level.width, level.height};
    return WritePixels(view, {0, 0, int(level.width), int(level.height)}, sized.data(), false);
}

} // namespace

unsigned RoundUpToPowerOfTwo(unsigned value)
{
    unsigned result = 1;
    // The 0x80000000 stop keeps the shift from wrapping to 0; for example, 3000000000 gives 2^31.
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result;
}

unsigned MipLevelCount(unsigned width, unsigned height)
{
    // For 640 x 480 the larger side halves as 320, 160, 80, 40, 20, 10, 5, 2, 1, which gives 10
    // levels.
    unsigned side = std::max(width, height);
    if (width == 0 || height == 0)
        return 0;
    unsigned count = 1;
    while (side > 1) {
        side >>= 1;
        ++count;
    }
    return count;
}

bool BuildTextureLevels(const Image& image, unsigned width, unsigned height, unsigned levels,
    ResizeFilter filter, Image* out, std::string* error)
{
    if (out == nullptr || image.levels.empty())
        return ImageError(error, "texture levels", "no image");
    if (!CheckImageSize(width, height, error))
        return false;
    const unsigned full = MipLevelCount(width, height);
    // A request of 0 levels means the full chain for this size.
    if (levels == 0)
        levels = full;
    if (levels > full)
        return ImageError(error, "texture levels", "more levels than the size allows");

    Image result;
    result.format = image.format;
    result.fileType = image.fileType;
    result.levels.resize(levels);
    for (unsigned i = 0; i < levels; ++i) {
        ImageLevel& level = result.levels[i];
        // Each side halves independently, with a floor of 1. For 256 x 64, level 7 is 2 x 1.
        level.width = std::max(1u, width >> i);
        level.height = std::max(1u, height >> i);
        // An exact size match copies the image's level whole, its blocks included, without
        // resampling.
        if (i < image.levels.size() && image.levels[i].width == level.width
            && image.levels[i].height == level.height) {
            level = image.levels[i];
            continue;
        }
        // Level i - 1 of result is already filled at this point, whether it was copied or resized,
        // so it can serve as the source.
        const ConstPixelView source = i == 0 ? image.Pixels(0) : result.Pixels(i - 1);
        // Only level 0 uses the caller's filter; every smaller level is box-filtered from the
        // level above.
        if (!ResizeLevel(source, i == 0 ? filter : ResizeFilter::Box, level))
            return ImageError(error, "texture levels", "unreadable source level");
    }
    *out = std::move(result);
    return true;
}

} // namespace platform
