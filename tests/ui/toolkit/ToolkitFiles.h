#pragma once
// Picture files and a drawing target for the GUI image tests.

#include "ui/toolkit/GdiBitmap.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace toolkittest {

// Pixels as 0xAARRGGBB, rows from the top.
typedef std::vector<std::vector<uint32_t>> Picture;

struct BmpForm {
    int bits = 24; // 8: the pixels are colour indices into palette
    bool topDown = false;
    std::vector<uint32_t> palette; // 0x00RRGGBB; its length is written as biClrUsed
    uint32_t infoSize = 40;
    uint32_t gap = 0; // bytes between the colour table and the pixels (bfOffBits says so)
};
std::string BmpFile(const Picture& picture, const BmpForm& form = BmpForm());
// An uncompressed true-colour TGA stored bottom row first, then `extra` bytes.
std::string TgaFile(const Picture& picture, int bits = 32, int type = 2, const std::string& extra = "");

void PutU16(std::string& bytes, size_t at, uint32_t value);
void PutU32(std::string& bytes, size_t at, uint32_t value);
std::string U32(uint32_t value);

// A 32-bit bottom-up DIB section in a memory DC, read pixel by pixel.
class Canvas {
public:
    Canvas(int width, int height, uint32_t fill);
    HDC dc() const { return m_bitmap.Dc(); }
    // 0x00RRGGBB (alpha dropped).
    uint32_t At(int x, int y) const;
    uint32_t Argb(int x, int y) const;
    // The whole canvas as rows of 0x00RRGGBB.
    Picture Rgb() const;

private:
    GdiBitmap m_bitmap;
    uint32_t* m_pixels;
    int m_width;
    int m_height;
};

} // namespace toolkittest
