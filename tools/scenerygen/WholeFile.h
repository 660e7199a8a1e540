#pragma once
// Writing a generated file so that it is there whole or not at all.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace scenery {

// Writes beside the target and renames, so an interrupted run never leaves a cut-off file. On
// failure error says what could not be written and no partial file is left.
bool WriteWhole(const std::filesystem::path& path, const char* data, size_t size, std::string* error);

inline bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, std::string* error)
{
    return WriteWhole(path, bytes.data(), bytes.size(), error);
}

inline bool WriteWhole(
    const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    return WriteWhole(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), error);
}

} // namespace scenery
