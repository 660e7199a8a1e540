#pragma once
// Truevision TGA files: image types 2 (uncompressed) and 10 (run-length encoded), 24 and 32 bits
// per pixel, either origin and direction, the image id skipped. Colour-mapped images are refused.
// A 32-bit image carries alpha when its descriptor says 8 alpha bits; otherwise it is opaque.

#include "platform/d3dx9/image/Image.h"

namespace platform {

// Header only; checks that an uncompressed image's pixels are present.
bool ReadTgaInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error = nullptr);
bool ReadTga(const uint8_t* data, size_t size, Image* image, std::string* error = nullptr);

} // namespace platform
