/*
 * Makes and removes unique temporary folders, and offers whole-file reads and writes and a sorted
 * listing of a folder. Failures come back as return values or are swallowed through error codes.
 * The one exception is the TempDir constructor, which throws.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tmtest {

TempDir::TempDir()
{
    // mkdtemp replaces the six Xs in place, which is why it is given the string's own buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "tm-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // With the error_code overload, a failed removal is ignored and the destructor does not throw.
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const
{
    return m_path + "/" + name;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    // A failure here is ignored; it shows up when the file is opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // False when either the open or the write failed.
    return static_cast<bool>(out);
}

bool ReadFile(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    // For a missing folder, ec is set and the loop runs zero times, so the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Names shorter than the prefix compare unequal, and an empty prefix takes every name.
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tmtest
