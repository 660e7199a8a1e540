#pragma once
// Pictures of render tests, written as PNG files for people to look at.

#include <cstdint>
#include <string>
#include <vector>

namespace tmtest {

// Writes width x height pixels of 0xAARRGGBB values (top row first) as an RGBA PNG file;
// false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// The folder render tests save pictures in ($TM_RENDER_OUT, made when missing), or "" when unset.
std::string RenderOutputFolder();

} // namespace tmtest
