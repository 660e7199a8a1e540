// The GUI's picture readers (BMP and TGA into packed DIBs), reading a pack entry as they read the
// skins. A picture read must be a whole DIB of its stated size; a 24-bit one then goes through
// the mask tracing of window shapes.

#include "ui/toolkit/DibImage.h"
#include "fuzz/support/MemoryPack.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/RegionBuilder.h"

#include <cstdlib>

namespace {

void Check(const DibImage& image)
{
    DibLock lock(image.Block());
    if (!lock.Valid() || lock.Width() != image.Width() || lock.Bits() != image.BitsPerPixel())
        std::abort();
    if (lock.Bits() == 24 && int64_t(lock.Width()) * lock.Rows() <= 256 * 256) {
        RegionBuilder region;
        region.FromMask(image, RGB(255, 0, 255));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryPack pack(data, size);
    if (!pack.Pack())
        return 0;
    DibImage image;
    if (image.LoadBmp(MemoryPack::kEntryName, 0, pack.Pack()))
        Check(image);
    if (image.LoadTga(MemoryPack::kEntryName, 0, pack.Pack()))
        Check(image);
    return 0;
}
