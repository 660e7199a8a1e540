#include "tests/render/support/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tmtest {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
            PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(width) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
                row[x * 4 + 0] = static_cast<png_byte>(p >> 16);
                row[x * 4 + 1] = static_cast<png_byte>(p >> 8);
                row[x * 4 + 2] = static_cast<png_byte>(p);
                row[x * 4 + 3] = static_cast<png_byte>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

std::string RenderOutputFolder()
{
    const char* folder = std::getenv("TM_RENDER_OUT");
    if (!folder || !*folder)
        return "";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

} // namespace tmtest
