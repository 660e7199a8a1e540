// The picture readers behind texture loading (DDS, PNG, BMP, TGA): the header alone and the whole
// picture. What the whole read accepts, the header read must accept and describe alike; small
// pictures then go on into texture levels as the texture loader makes them.

#include "platform/d3dx9/image/ImageReader.h"
#include "platform/d3dx9/image/MipChain.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "image readers disagree: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ImageInfo info;
    platform::Image image;
    std::string error;
    const bool haveInfo = platform::ReadImageInfo(data, size, &info, &error);
    if (!platform::ReadImage(data, size, &image, &error))
        return 0;
    if (!haveInfo)
        Fail("the picture reads, its header does not");
    if (image.Width() != info.width || image.Height() != info.height || image.format != info.format
        || image.fileType != info.fileType || image.levels.size() != info.mipLevels)
        Fail("the header says another picture than the one read");
    for (const platform::ImageLevel& level : image.levels) {
        if (level.pixels.size() != size_t(level.width) * level.height * 4)
            Fail("a level's pixels do not match its size");
    }
    if (uint64_t(info.width) * info.height <= 64 * 64) {
        platform::Image levels;
        platform::BuildTextureLevels(image, platform::RoundUpToPowerOfTwo(info.width),
            platform::RoundUpToPowerOfTwo(info.height), 0, platform::ResizeFilter::Box, &levels);
    }
    return 0;
}
