#pragma once
// Files as a Windows folder holds them. A Windows folder holds files and folders only; a host
// folder may also hold a FIFO, a device or a socket (or a link to one), and opening those would
// block (a FIFO without a writer) or never end (/dev/zero). Every file call of the layer opens
// through here, so such an entry is refused as a folder is, and nothing waits on it.

#include <string>
#include <sys/types.h>

namespace platform {

// open(2) of a host path that never blocks: the descriptor (in blocking mode again) when the path
// names a regular file, else -1 with errno set (EACCES for a folder or any other kind of entry).
int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode = 0666);

// The whole regular file at a host path, when it holds at most limit bytes; false otherwise, with
// errno set (EFBIG when it is larger).
bool ReadRegularFile(const std::string& hostPath, size_t limit, std::string* bytes);

} // namespace platform
