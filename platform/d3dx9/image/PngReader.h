#pragma once
// PNG files through libpng: every colour type, palettes and grey expanded to colour, transparency
// chunks to alpha, 16-bit channels reduced to 8. Damaged data (bad CRC of a critical chunk, broken
// compressed stream, missing image data) is refused.

#include "platform/d3dx9/image/Image.h"

namespace platform {

// The chunks before the image data only.
bool ReadPngInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error = nullptr);
bool ReadPng(const uint8_t* data, size_t size, Image* image, std::string* error = nullptr);

} // namespace platform
