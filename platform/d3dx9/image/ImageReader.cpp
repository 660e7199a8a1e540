/*
 * Recognises the kind of picture in a memory buffer from its first bytes, then passes the buffer
 * to the matching reader, either for header information alone or for the whole image. The order of
 * the tests matters. The kinds with fixed signatures are tested before the TGA guess, which looks
 * only at two header fields and could also accept the bytes of another kind.
 */
#include "platform/d3dx9/image/ImageReader.h"

#include "platform/d3dx9/image/BmpReader.h"
#include "platform/d3dx9/image/DdsReader.h"
#include "platform/d3dx9/image/PngReader.h"
#include "platform/d3dx9/image/TgaReader.h"

#include <cstring>

namespace platform {
namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// TGA has no signature: a header whose colour-map type and image type are ones the format
// defines is taken as TGA, and the TGA reader then says what it cannot read.
bool LooksLikeTga(const uint8_t* p, size_t size)
{
    // 18 bytes is the size of a TGA header. Byte 1 is the colour-map type, which the format
    // defines only as 0 or 1.
    if (size < 18 || p[1] > 1)
        return false;
    // Byte 2 is the image type. The accepted values are the three plain kinds (1 to 3) and their
    // run-length encoded forms (9 to 11).
    switch (p[2]) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

} // namespace

bool DetectImageFileType(const void* data, size_t size, ImageFileType* type)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // A null buffer is refused before any byte is read, whatever size says.
    if (p == nullptr)
        return false;
    ImageFileType found;
    if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0)
        found = ImageFileType::Dds;
    else if (size >= 8 && std::memcmp(p, kPngSignature, 8) == 0)
        found = ImageFileType::Png;
    else if (size >= 2 && p[0] == 'B' && p[1] == 'M')
        found = ImageFileType::Bmp;
    else if (LooksLikeTga(p, size))
        found = ImageFileType::Tga;
    else
        return false;
    // type may be null when the caller only wants a yes or no.
    if (type)
        *type = found;
    return true;
}

bool ReadImageInfo(const void* data, size_t size, ImageInfo* info, std::string* error)
{
    ImageFileType type;
    if (!DetectImageFileType(data, size, &type))
        return ImageError(error, "image", "not a DDS, PNG, BMP or TGA picture");
    const auto* p = static_cast<const uint8_t*>(data);
    switch (type) {
    case ImageFileType::Dds:
        return ReadDdsInfo(p, size, info, error);
    case ImageFileType::Png:
        return ReadPngInfo(p, size, info, error);
    case ImageFileType::Bmp:
        return ReadBmpInfo(p, size, info, error);
    case ImageFileType::Tga:
        return ReadTgaInfo(p, size, info, error);
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

bool ReadImage(const void* data, size_t size, Image* image, std::string* error)
{
    ImageFileType type;
    if (!DetectImageFileType(data, size, &type))
        return ImageError(error, "image", "not a DDS, PNG, BMP or TGA picture");
    const auto* p = static_cast<const uint8_t*>(data);
    switch (type) {
    case ImageFileType::Dds:
        return ReadDds(p, size, image, error);
    case ImageFileType::Png:
        return ReadPng(p, size, image, error);
    case ImageFileType::Bmp:
        return ReadBmp(p, size, image, error);
    case ImageFileType::Tga:
        return ReadTga(p, size, image, error);
    }
    return false;
}

} // namespace platform
