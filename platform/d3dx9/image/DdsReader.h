#pragma once
// DirectDraw Surface files: A8R8G8B8, X8R8G8B8, DXT1, DXT3 and DXT5, with or without mip levels.
// Cube maps, volumes and the extended header are refused.

#include "platform/d3dx9/image/Image.h"

namespace platform {

// Header only; checks that every level's bytes are present.
bool ReadDdsInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error = nullptr);
// Every level; DXT levels keep their blocks and are decoded as well.
bool ReadDds(const uint8_t* data, size_t size, Image* image, std::string* error = nullptr);

} // namespace platform
