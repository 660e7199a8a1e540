#include "tools/scenerygen/WholeFile.h"

#include <cstdio>
#include <system_error>

namespace scenery {

bool WriteWhole(const std::filesystem::path& path, const char* data, size_t size, std::string* error)
{
    std::filesystem::path partial = path;
    partial += ".part";
    // Made new: whatever had the name (a part left by a run that died, a link) is removed first,
    // never written through.
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    FILE* out = std::fopen(partial.c_str(), "wbx");
    bool written = out && std::fwrite(data, 1, size, out) == size;
    written = out && std::fclose(out) == 0 && written;
    if (!written) {
        *error = "cannot write " + partial.string();
        std::filesystem::remove(partial, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        *error = "cannot write " + path.string() + ": " + ec.message();
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

} // namespace scenery
