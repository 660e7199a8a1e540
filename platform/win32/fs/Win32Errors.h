#pragma once
// errno values of the host's file calls as the Windows error codes the callers test for.

#include <windef.h>

#include <string>

namespace platform {

// The ERROR_* code for errno after a failed call on hostPath. ENOENT becomes ERROR_PATH_NOT_FOUND
// when the folder that would hold hostPath is missing too, else ERROR_FILE_NOT_FOUND.
DWORD Win32ErrorFromErrno(int error, const std::string& hostPath);

} // namespace platform
