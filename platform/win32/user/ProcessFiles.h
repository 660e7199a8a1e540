#pragma once
// The files a process keeps in a folder of the window directory while it lives: "p-KEY.lock",
// locked for the process's whole life, and its socket "p-KEY.sock" (KEY is "<pid>-<nonce>").
// A lock that no process holds marks a process that is gone, however it ended.

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace platform::user {

// Creates and locks the lock file of a key: -1 with errno set when it cannot. The file is locked
// under a temporary name ("p-KEY.tmp") and only then takes its own, so nobody who looks meanwhile
// takes it for the file of a dead process.
int CreateProcessLock(const std::string& folder, const std::string& key);

// Whether the process behind a key still holds its lock. Never ask about our own key: the check
// opens and closes the file, and closing any descriptor of it drops this process's lock.
bool ProcessAlive(const std::string& folder, const std::string& key);

void RemoveProcessFiles(const std::string& folder, const std::string& key);

// Removes what dead processes left in a folder: lock files no process holds with their sockets,
// sockets without a held lock, and lock and entry temporaries ("p-KEY.tmp", "w-*.tmpPID") whose
// process is gone. Those of ownKey stay.
void RemoveStaleProcessFiles(const std::string& folder, const std::string& ownKey);

// The address a key's socket listens on: its path when that fits an address, else an abstract
// name made from the path, which both sides compute alike. The address's length.
socklen_t ProcessSocketAddress(const std::string& folder, const std::string& key, sockaddr_un* address);

} // namespace platform::user
