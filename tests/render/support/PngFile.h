#pragma once
// Pictures of render tests, written as PNG files for people to look at, and read back as the
// reference pictures some of them are held to.

#include <cstdint>
#include <string>
#include <vector>

namespace tmtest {

// Writes width x height pixels of 0xAARRGGBB values (top row first) as an RGBA PNG file;
// false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// Reads an 8-bit RGB or RGBA PNG file as 0xAARRGGBB values (top row first; alpha 0xFF without an
// alpha channel); false when the file cannot be read or holds another kind of picture.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels);

// The folder render tests save pictures in ($TM_RENDER_OUT, made when missing), or "" when unset.
std::string RenderOutputFolder();

} // namespace tmtest
