// Where the benchmarks find the program's data: $TM_INSTALL_DIR, else install/ beside the folder of
// the running program (the build's bin/).

#pragma once

#include <cstdlib>
#include <filesystem>

namespace tmbench {

inline std::filesystem::path InstallFolder()
{
    if (const char* install = std::getenv("TM_INSTALL_DIR"))
        return install;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("install") : self.parent_path().parent_path() / "install";
}

} // namespace tmbench
