/*
 * Captures an X window by running xwd and parses the XWD output into a grid of 24-bit pixels. It
 * also judges whether a picture looks like the aquarium, measures how far two pictures differ, and
 * reads text from a picture with tesseract. CaptureWindow feeds ParseXwd, whose ScreenPicture the
 * other functions read.
 */
#include "tests/e2e/ScreenPicture.h"

#include "tests/e2e/XTools.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace tmtest {

namespace {

// Reads the 32-bit big-endian header word at word position index. The caller must make sure the
// bytes reach that far; ParseXwd's 100-byte check covers every index it uses.
uint32_t Field(const std::string& bytes, int index)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * 4;
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16
        | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

} // namespace

bool ParseXwd(const std::string& bytes, ScreenPicture* out)
{
    if (bytes.size() < 100)
        return false;
    const uint32_t headerSize = Field(bytes, 0);
    const uint32_t width = Field(bytes, 4);
    const uint32_t height = Field(bytes, 5);
    const uint32_t byteOrder = Field(bytes, 7);
    const uint32_t bitsPerPixel = Field(bytes, 11);
    const uint32_t bytesPerLine = Field(bytes, 12);
    const uint32_t colours = Field(bytes, 19);
    // Pixel data starts after the header and the colour map, whose entries are 12 bytes each.
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    // Rows may carry padding, so each row is stepped by bytesPerLine rather than width * 4.
    if (bitsPerPixel != 32 || width == 0 || height == 0 || bytesPerLine < width * 4
        || bytes.size() < start + static_cast<size_t>(bytesPerLine) * height)
        return false;
    out->width = width;
    out->height = height;
    out->pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row
            = reinterpret_cast<const unsigned char*>(bytes.data()) + start + y * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            // A byte order of 0 means least significant byte first. The top byte is masked off
            // below, so every pixel holds only its low 24 bits.
            const uint32_t value = byteOrder == 0
                ? static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24
                : static_cast<uint32_t>(p[3]) | p[2] << 8 | p[1] << 16 | static_cast<uint32_t>(p[0]) << 24;
            out->pixels[static_cast<size_t>(y) * width + x] = value & 0xFFFFFF;
        }
    }
    return true;
}

bool CaptureWindow(unsigned long window, ScreenPicture* out, std::string* xwd)
{
    std::string bytes;
    const std::string command = "xwd -silent -id " + std::to_string(window) + " 2>/dev/null";
    // If xwd fails or the window is gone, bytes stay short and ParseXwd rejects them. The raw
    // bytes are handed out only after a successful parse.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            bytes.append(buffer, n);
        pclose(pipe);
    }
    if (!ParseXwd(bytes, out))
        return false;
    if (xwd)
        *xwd = std::move(bytes);
    return true;
}

bool ShowsTheScene(const ScreenPicture& picture)
{
    std::set<uint32_t> colours;
    long samples = 0, white = 0, black = 0;
    // Samples every 5th column of every 7th row. For example, 300x200 gives 60 × 29 = 1740
    // samples.
    for (uint32_t y = 0; y < picture.height; y += 7) {
        for (uint32_t x = 0; x < picture.width; x += 5) {
            const uint32_t c = picture.At(x, y);
            ++samples;
            white += c == 0xFFFFFF;
            black += c == 0x000000;
            colours.insert(c);
        }
    }
    // The picture needs more than 16 distinct colours, and pure white and pure black each under 2%
    // of samples. With 1740 samples, that is at most 34 of each.
    return samples > 0 && colours.size() > 16 && white * 50 < samples && black * 50 < samples;
}

double MeanDifference(const ScreenPicture& a, const ScreenPicture& b)
{
    // Returns -1 when the sizes differ or the pictures are empty, so callers comparing with > 1.0
    // treat it as no change.
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return -1;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF)
                - static_cast<int>((b.pixels[i] >> shift) & 0xFF));
    }
    // The mean absolute difference per channel, from 0 to 255.
    return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

std::string TextIn(const ScreenPicture& picture)
{
    // A binary PPM, each pixel twice across and twice down.
    std::string ppm
        = "P6\n" + std::to_string(picture.width * 2) + " " + std::to_string(picture.height * 2) + "\n255\n";
    // Each source pixel is written as a 2x2 block, doubling the picture for the OCR. The function
    // returns an empty string if the file cannot be written.
    for (uint32_t y = 0; y < picture.height * 2; ++y) {
        for (uint32_t x = 0; x < picture.width * 2; ++x) {
            const uint32_t pixel = picture.At(x / 2, y / 2);
            ppm += static_cast<char>(pixel >> 16);
            ppm += static_cast<char>(pixel >> 8);
            ppm += static_cast<char>(pixel);
        }
    }
    TempDir dir;
    const std::string path = dir.file("picture.ppm");
    if (!WriteFile(path, ppm))
        return std::string();
    return Output("tesseract '" + path + "' stdout");
}

} // namespace tmtest
