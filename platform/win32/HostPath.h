#pragma once
// Windows-style paths and host paths. System code sees Windows-style paths ("\" separators);
// the file calls of the layer turn them into host paths here, and code that hands paths to other
// libraries (Boost.Filesystem, std::ifstream) must do the same so that it sees the same files.

#include <string>

namespace platform {

// The host path for a Windows-style path: "\" and "/" both separate; repeated separators count as
// one. Each component that does not exist with its exact name is matched without regard to case
// (ASCII letters) among the entries of its folder; when several match, the first in byte order
// wins. From the first component that matches nothing on, the rest is kept as spelled, so a file
// about to be created keeps its name. "." and ".." stay as they are. A leading separator makes
// the path absolute; a trailing one is kept. Empty for a null or empty path.
std::string HostPath(const char* windowsPath);
std::string HostPath(const std::string& windowsPath);

// The Windows-style form of a host path: "/" becomes "\".
std::string WindowsPath(const std::string& hostPath);

} // namespace platform
