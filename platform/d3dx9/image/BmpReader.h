#pragma once
// Windows bitmap files: a 14-byte file header, a BITMAPINFOHEADER (or a larger version of it) and
// uncompressed (BI_RGB) pixels of 8 (palettised), 24 or 32 bits, bottom-up or top-down. The fourth
// byte of a 32-bit pixel is unused, so every bitmap reads as opaque.

#include "platform/d3dx9/image/Image.h"

namespace platform {

// Header only; checks that the palette and every row are present.
bool ReadBmpInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error = nullptr);
bool ReadBmp(const uint8_t* data, size_t size, Image* image, std::string* error = nullptr);

} // namespace platform
