#pragma once
// Picture files of every form the readers take, written from the scenery generator's pictures,
// for the forms the generator itself does not write (its own are TGA type 2 and A8R8G8B8 DDS).

#include "tools/scenerygen/Image.h"

#include <string>

namespace fuzzseeds {

// Uncompressed BMP of 8 (a grey palette), 24 or 32 bits per pixel, bottom-up unless topDown.
std::string EncodeBmp(const scenery::Image& image, int bits, bool topDown = false);
// PNG of colour type 6 (RGBA), 2 (RGB), 0 (grey) or 3 (a palette of the picture's first colours,
// with tRNS), 8 bits a channel, or 16 for types 6 and 2 when deep; every row filtered with filter.
std::string EncodePng(const scenery::Image& image, int colourType, bool deep = false, int filter = 0);
// Run-length TGA (type 10) of 24 or 32 bits, top row first.
std::string EncodeRleTga(const scenery::Image& image, int bits);
// DDS of DXT1, DXT3 or DXT5 ("DXT1" ...) blocks with the full chain of mip levels, each level
// box-filtered from the picture.
std::string EncodeDxtDds(const scenery::Image& image, const char* fourCC);

} // namespace fuzzseeds
