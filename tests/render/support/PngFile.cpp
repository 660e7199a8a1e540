/*
 * Writes and reads PNG files with libpng, converting between 0xAARRGGBB pixels and the file's
 * RGB(A) bytes, and finds the folder that render pictures are saved in. Each function opens its
 * own file, keeps libpng errors inside a setjmp block and closes the file on every path after a
 * successful open.
 */
#include "tests/render/support/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tmtest {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    // Nonpositive sizes, or fewer pixels than width x height, are refused before any file is
    // created.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back here with setjmp returning nonzero, so ok stays
    // false and the cleanup below still runs.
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
                // 0xAARRGGBB splits into R, G, B, A bytes: 0x80A0C0E0 becomes A0 C0 E0 80.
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
    // A failing fclose also makes the result false.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool ReadPng(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        const int type = png_get_color_type(png, info);
        const int channels = type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : type == PNG_COLOR_TYPE_RGB ? 3 : 0;
        // Only 8-bit, non-interlaced RGB or RGBA is accepted; anything else leaves ok false and
        // the outputs untouched.
        if (channels && png_get_bit_depth(png, info) == 8
            && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
            *width = static_cast<int>(png_get_image_width(png, info));
            *height = static_cast<int>(png_get_image_height(png, info));
            pixels->assign(static_cast<size_t>(*width) * *height, 0);
            std::vector<png_byte> row(static_cast<size_t>(*width) * channels);
            for (int y = 0; y < *height; ++y) {
                png_read_row(png, row.data(), nullptr);
                for (int x = 0; x < *width; ++x) {
                    const png_byte* p = &row[static_cast<size_t>(x) * channels];
                    // A three-channel pixel gets alpha 0xFF, and the bytes pack back as alpha,
                    // red, green, blue.
                    const uint32_t alpha = channels == 4 ? p[3] : 0xFF;
                    (*pixels)[static_cast<size_t>(y) * *width + x]
                        = alpha << 24 | p[0] << 16 | p[1] << 8 | p[2];
                }
            }
            ok = true;
        }
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(file);
    return ok;
}

std::string RenderOutputFolder()
{
    const char* folder = std::getenv("TM_RENDER_OUT");
    if (!folder || !*folder)
        return "";
    std::error_code error;
    // Errors go into error instead of throwing, and the folder name is returned either way.
    std::filesystem::create_directories(folder, error);
    return folder;
}

} // namespace tmtest
