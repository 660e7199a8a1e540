#pragma once
// Picture files from memory, whatever their kind: DDS, PNG and BMP by their signatures, TGA (which
// has none) by a plausible header.

#include "platform/d3dx9/image/Image.h"

namespace platform {

// The kind of picture the bytes hold; false when they look like none of the four.
bool DetectImageFileType(const void* data, size_t size, ImageFileType* type);

// Size, format, levels and kind without decoding the pixels.
bool ReadImageInfo(const void* data, size_t size, ImageInfo* info, std::string* error = nullptr);

// The whole picture. On failure image is left as it was and error says why.
bool ReadImage(const void* data, size_t size, Image* image, std::string* error = nullptr);

} // namespace platform
