#pragma once
// DXT1, DXT3 and DXT5 blocks: one block holds 4x4 pixels, row by row, as B, G, R, A bytes.

#include "platform/d3dx9/image/PixelFormat.h"

#include <cstdint>

namespace platform {

// Decodes one block of format (DXT1, DXT3 or DXT5) into 16 B,G,R,A pixels (64 bytes).
void DecodeDxtBlock(PixelFormat format, const uint8_t* block, uint8_t* bgra);

// Encodes 16 B,G,R,A pixels into one block. DXT1 keeps pixels with alpha below 128 as transparent
// black; DXT3 and DXT5 keep alpha. A fast encoder (end points on the colours' main axis), good
// enough for the mip levels and conversions the loaders make.
void EncodeDxtBlock(PixelFormat format, const uint8_t* bgra, uint8_t* block);

} // namespace platform
