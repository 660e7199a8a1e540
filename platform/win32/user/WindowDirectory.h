#pragma once
// The per-user window directory: how programs of one user find each other's windows and send
// them messages.
//
// A private folder per user and display (see DirectoryFolders.h for where) holds one entry file
// per live window (handle, parent, owner process and thread, class, title, style, minimised and
// foreground flags) and, per process, a lock file that the process holds for its whole life and a
// socket for messages (ProcessFiles.h). An entry whose process no longer holds its lock is dead: it
// never matches and is removed by whoever meets it. A process keeps its own files in the first
// folder it can use and reads those of every folder of its display. Messages to another process's
// window go over its socket and run on the window's thread; the sender waits for the reply. Only
// plain numbers travel, and the receiver refuses messages whose parameters would be pointers.

#include "platform/win32/user/WindowTable.h"

#include <string>
#include <vector>

namespace platform::user {

struct RemoteWindow {
    HWND hwnd = nullptr;
    HWND parent = nullptr; // null for a top-level window; a foreign number for a preview child
    uint32_t processId = 0;
    DWORD threadId = 0;
    std::string className;
    std::string title;
    DWORD style = 0;
    bool minimized = false;
    bool foreground = false;
};

// Adds or updates the entry of a window of this process.
void PublishWindow(const Window& window);
void WithdrawWindow(HWND hwnd);
// Marks which of our windows is in the foreground (null: none).
void PublishForeground(HWND hwnd);

// Live windows of other processes, in no particular order.
std::vector<RemoteWindow> RemoteWindows();
bool FindRemote(HWND hwnd, RemoteWindow* out);

// Sends (waiting for the reply) or posts a message to a window of another process.
bool SendToOtherProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool post, LRESULT* result);

// What another process may ask of our windows besides messages.
enum class RemoteCall : uint32_t { ShowWindow = 1, BringToTop = 2, SetForeground = 3 };
bool CallOtherProcess(HWND hwnd, RemoteCall call, uint32_t argument);

// Whether a message may arrive from another process: its parameters must be plain numbers.
bool AcceptsFromOtherProcess(UINT message, WPARAM wParam, LPARAM lParam);

// The first folder of this display's directory that can be made safely (made on demand), where a
// process sets up its presence unless something fails there; empty when there is none.
std::string DirectoryFolder();
// Every folder that holds a directory of this display and is the user's alone, best first.
std::vector<std::string> DirectoryFolders();
// The name of the directory's folder for a display: the X display without its screen number, else
// the Wayland display, made safe for a file name.
std::string DisplayFolderName(const char* x11Display, const char* waylandDisplay);

} // namespace platform::user
