// The open and save dialogs over the desktop's file chooser.
//
// A run that must not wait for a person answers without showing anything: with
// TM_FILE_DIALOG_ANSWER set, its paths ("|" between them; empty for "cancelled") are the user's
// choice; without a desktop (no display, under CI, SDL's offscreen or dummy video) the dialog is
// cancelled.

#include "platform/win32/HostPath.h"
#include "platform/win32/dialogs/FileChooser.h"
#include "platform/win32/user/DesktopPresence.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using platform::dialogs::FileChoice;

std::vector<std::string> HookAnswer(const char* answer)
{
    std::vector<std::string> paths;
    std::string text = answer;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            paths.push_back(platform::HostPath(text.substr(start, end - start)));
        start = end + 1;
    }
    return paths;
}

bool IsFolder(const std::string& hostPath)
{
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& hostPath)
{
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ParentOf(const std::string& hostPath)
{
    const size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

FileChoice ChoiceOf(const OPENFILENAMEA& dialog, bool open)
{
    FileChoice choice;
    choice.open = open;
    choice.multiple = (dialog.Flags & OFN_ALLOWMULTISELECT) && (dialog.Flags & OFN_EXPLORER);
    choice.title = dialog.lpstrTitle ? dialog.lpstrTitle : (open ? "Open" : "Save As");
    if (dialog.lpstrInitialDir && *dialog.lpstrInitialDir) {
        std::string folder = platform::HostPath(dialog.lpstrInitialDir);
        if (!IsFolder(folder))
            folder = ParentOf(folder); // a file's path names the folder it sits in
        if (IsFolder(folder))
            choice.folder = folder;
    }
    // Pairs of description and patterns, ended by an empty description.
    for (const char* p = dialog.lpstrFilter; p && *p;) {
        const std::string name = p;
        p += name.size() + 1;
        const std::string patterns = p;
        p += patterns.size() + 1;
        choice.filters.emplace_back(name, patterns);
    }
    choice.filterIndex = dialog.nFilterIndex > 0 ? static_cast<int>(dialog.nFilterIndex) - 1 : 0;
    return choice;
}

// name gets "." + extension when it has no extension of its own.
std::string WithDefaultExtension(const std::string& path, const char* extension)
{
    if (!extension || !*extension)
        return path;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path;
    return path + "." + extension;
}

// Writes the answer in the Windows form: one full path, or (several files) the folder and each
// name, every string ended by a NUL and the whole by a second NUL. False when it does not fit.
bool WriteAnswer(OPENFILENAMEA* dialog, const std::vector<std::string>& hostPaths)
{
    std::string answer;
    WORD nameOffset = 0;
    std::string firstName;
    const std::string folder = ParentOf(hostPaths[0]);
    bool oneFolder = hostPaths.size() > 1;
    for (const std::string& path : hostPaths)
        oneFolder = oneFolder && ParentOf(path) == folder;
    if (oneFolder) {
        answer = platform::WindowsPath(folder);
        answer += '\0';
        nameOffset = static_cast<WORD>(answer.size());
        for (const std::string& path : hostPaths) {
            answer += path.substr(path.find_last_of('/') + 1);
            answer += '\0';
        }
        firstName = hostPaths[0].substr(hostPaths[0].find_last_of('/') + 1);
    } else {
        answer = platform::WindowsPath(hostPaths[0]);
        const size_t slash = answer.find_last_of('\\');
        nameOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
        firstName = answer.substr(nameOffset);
        answer += '\0';
    }
    answer += '\0';
    if (answer.size() > dialog->nMaxFile || answer.size() > 0xFFFF)
        return false;
    std::memcpy(dialog->lpstrFile, answer.data(), answer.size());
    dialog->nFileOffset = nameOffset;
    const size_t dot = firstName.find_last_of('.');
    dialog->nFileExtension
        = static_cast<WORD>(dot == std::string::npos ? 0 : nameOffset + static_cast<WORD>(dot + 1));
    if (dialog->lpstrFileTitle && dialog->nMaxFileTitle > 0) {
        const size_t length = std::min<size_t>(firstName.size(), dialog->nMaxFileTitle - 1);
        std::memcpy(dialog->lpstrFileTitle, firstName.data(), length);
        dialog->lpstrFileTitle[length] = '\0';
    }
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA dialog, bool open)
{
    if (!dialog || !dialog->lpstrFile || dialog->nMaxFile == 0)
        return FALSE;
    const FileChoice choice = ChoiceOf(*dialog, open);
    std::vector<std::string> chosen;
    if (const char* hook = std::getenv("TM_FILE_DIALOG_ANSWER"))
        chosen = HookAnswer(hook);
    else if (platform::user::DesktopPresent())
        chosen = platform::dialogs::ChooseFiles(choice);
    if (chosen.empty())
        return FALSE;
    if (!choice.multiple)
        chosen.resize(1);
    for (std::string& path : chosen) {
        if (!open)
            path = WithDefaultExtension(path, dialog->lpstrDefExt);
        if (open && (dialog->Flags & OFN_FILEMUSTEXIST) && !IsFile(path))
            return FALSE;
        if ((dialog->Flags & OFN_PATHMUSTEXIST) && !IsFolder(ParentOf(path)))
            return FALSE;
    }
    return WriteAnswer(dialog, chosen) ? TRUE : FALSE;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog)
{
    return RunFileDialog(dialog, true);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA dialog)
{
    return RunFileDialog(dialog, false);
}
