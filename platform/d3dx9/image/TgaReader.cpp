/*
 * Decodes TGA data held in memory. ParseHeader checks the 18-byte header and that the file is long
 * enough for the pixels it claims; ReadTgaInfo stops there. ReadTga then has Unpack turn raw or
 * run-length pixels into B, G, R, A bytes in stored order, four bytes a pixel, and copies the rows
 * into a top-down, left-to-right level according to the descriptor.
 */
#include "platform/d3dx9/image/TgaReader.h"

#include "platform/d3dx9/image/LittleEndian.h"

#include <cstring>

namespace platform {
namespace {

const char kWhat[] = "TGA";
constexpr size_t kHeaderSize = 18;
// Descriptor bit 4: pixels within a row run right to left.
constexpr uint8_t kRightToLeft = 0x10;
// Descriptor bit 5: the first stored row is the top one.
constexpr uint8_t kTopToBottom = 0x20;

struct TgaLayout {
    ImageInfo info;
    bool runLength = false;
    unsigned bytesPerPixel = 0;
    uint8_t descriptor = 0;
    // Where pixel data begins: after the header and the image id.
    size_t pixelOffset = 0;
};

bool ParseHeader(const uint8_t* data, size_t size, TgaLayout* layout, std::string* error)
{
    if (data == nullptr || size < kHeaderSize)
        return ImageError(error, kWhat, "file shorter than its header");
    // Header layout: id length at 0, colour map type at 1, image type at 2, little-endian width
    // and height at 12 and 14, bits per pixel at 16, descriptor at 17.
    const unsigned idLength = data[0], colourMapType = data[1], imageType = data[2];
    const unsigned width = LoadLe16(data + 12), height = LoadLe16(data + 14);
    const unsigned bits = data[16];
    const uint8_t descriptor = data[17];
    if (colourMapType != 0)
        return ImageError(error, kWhat, "colour-mapped images are not supported");
    if (imageType != 2 && imageType != 10)
        return ImageError(error, kWhat, "image type " + std::to_string(imageType) + " is not supported");
    if (bits != 24 && bits != 32)
        return ImageError(error, kWhat, std::to_string(bits) + " bits per pixel are not supported");
    // The descriptor's low four bits give the alpha bits per pixel.
    const unsigned alphaBits = descriptor & 0x0F;
    if ((bits == 24 && alphaBits != 0) || (bits == 32 && alphaBits != 0 && alphaBits != 8))
        return ImageError(error, kWhat, "alpha bits do not fit the pixel depth");
    // The top two descriptor bits select interleaving.
    if (descriptor & 0xC0)
        return ImageError(error, kWhat, "interleaved images are not supported");
    std::string reason;
    if (!CheckImageSize(width, height, &reason))
        return ImageError(error, kWhat, reason);

    // The id length is at most 255, so the sum cannot wrap.
    layout->pixelOffset = kHeaderSize + idLength;
    if (layout->pixelOffset > size)
        return ImageError(error, kWhat, "image id runs past the end of the file");
    layout->bytesPerPixel = bits / 8;
    layout->runLength = imageType == 10;
    layout->descriptor = descriptor;
    // Computed in 64 bits so that width * height * 4 cannot overflow; with the size checked,
    // Unpack reads uncompressed pixels without further bounds checks. For 1000 24-bit pixels: 3000
    // bytes uncompressed, at least 8 packets of 4 bytes, 32, run-length encoded.
    const uint64_t pixels = uint64_t(width) * height;
    const uint64_t available = size - layout->pixelOffset;
    // A run-length packet stands for at most 128 pixels, which bounds what a short file can claim.
    const uint64_t needed = layout->runLength ? (pixels + 127) / 128 * (1 + layout->bytesPerPixel)
                                              : pixels * layout->bytesPerPixel;
    if (needed > available)
        return ImageError(error, kWhat, "pixel data cut short");

    layout->info.width = width;
    layout->info.height = height;
    // 24 bits give R8G8B8; 32 bits with 8 alpha bits give A8R8G8B8; 32 bits with none give
    // X8R8G8B8.
    layout->info.format = bits == 24 ? PixelFormat::R8G8B8
        : alphaBits == 8             ? PixelFormat::A8R8G8B8
                                     : PixelFormat::X8R8G8B8;
    layout->info.mipLevels = 1;
    layout->info.fileType = ImageFileType::Tga;
    return true;
}

// One stored pixel (B, G, R[, A]) as B, G, R, A.
void PutPixel(const uint8_t* in, unsigned bytesPerPixel, bool keepAlpha, uint8_t* out)
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    // 24-bit pixels and 32-bit pixels without declared alpha become opaque.
    out[3] = (bytesPerPixel == 4 && keepAlpha) ? in[3] : 0xFF;
}

// stored must hold width * height * 4 bytes. A run-length packet byte carries a repeat flag in bit
// 7 and the count minus one in its low 7 bits: 0x83 is one pixel repeated 4 times, 0x03 is 4
// literal pixels.
bool Unpack(const uint8_t* data, size_t size, const TgaLayout& layout, std::vector<uint8_t>& stored,
    std::string* error)
{
    const unsigned bpp = layout.bytesPerPixel;
    const bool keepAlpha = layout.info.format == PixelFormat::A8R8G8B8;
    const size_t count = size_t(layout.info.width) * layout.info.height;
    const uint8_t* p = data + layout.pixelOffset;
    const uint8_t* end = data + size;
    if (!layout.runLength) {
        for (size_t i = 0; i < count; ++i, p += bpp)
            PutPixel(p, bpp, keepAlpha, stored.data() + i * 4);
        return true;
    }
    size_t done = 0;
    while (done < count) {
        if (p >= end)
            return ImageError(error, kWhat, "run-length data cut short");
        const uint8_t packet = *p++;
        const size_t run = size_t(packet & 0x7F) + 1;
        // A run may not cross the last pixel; done < count here, so count - done cannot wrap.
        if (run > count - done)
            return ImageError(error, kWhat, "run passes the end of the image");
        const bool repeated = (packet & 0x80) != 0;
        // A repeated run stores one pixel; a literal run stores all of them.
        const size_t bytes = repeated ? bpp : run * bpp;
        if (bytes > size_t(end - p))
            return ImageError(error, kWhat, "run-length data cut short");
        for (size_t k = 0; k < run; ++k)
            PutPixel(repeated ? p : p + k * bpp, bpp, keepAlpha, stored.data() + (done + k) * 4);
        p += bytes;
        done += run;
    }
    return true;
}

} // namespace

bool ReadTgaInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    TgaLayout layout;
    if (!ParseHeader(data, size, &layout, error))
        return false;
    if (info)
        *info = layout.info;
    return true;
}

bool ReadTga(const uint8_t* data, size_t size, Image* image, std::string* error)
{
    TgaLayout layout;
    // Runs the same checks as ReadTgaInfo, which Unpack relies on.
    if (!ParseHeader(data, size, &layout, error))
        return false;
    const unsigned width = layout.info.width, height = layout.info.height;
    std::vector<uint8_t> stored(size_t(width) * height * 4);
    if (!Unpack(data, size, layout, stored, error))
        return false;

    ImageLevel level;
    level.width = width;
    level.height = height;
    level.pixels.resize(stored.size());
    // Rows are stored bottom first unless the descriptor says top first; pixels right to left when
    // it says so.
    const bool topFirst = (layout.descriptor & kTopToBottom) != 0;
    const bool rightToLeft = (layout.descriptor & kRightToLeft) != 0;
    for (unsigned row = 0; row < height; ++row) {
        const uint8_t* in = stored.data() + size_t(row) * width * 4;
        uint8_t* out = level.pixels.data() + size_t(topFirst ? row : height - 1 - row) * width * 4;
        if (!rightToLeft) {
            std::memcpy(out, in, size_t(width) * 4);
            continue;
        }
        // Mirrors the row: stored pixel 0 goes to the last column.
        for (unsigned x = 0; x < width; ++x)
            std::memcpy(out + size_t(width - 1 - x) * 4, in + size_t(x) * 4, 4);
    }

    Image result;
    result.format = layout.info.format;
    result.fileType = ImageFileType::Tga;
    result.levels.push_back(std::move(level));
    // The caller's image is written only after a full decode, and only when one is given.
    if (image)
        *image = std::move(result);
    return true;
}

} // namespace platform
