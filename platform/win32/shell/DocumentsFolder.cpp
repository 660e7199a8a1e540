// SHGetFolderPathA(CSIDL_PERSONAL): the user's documents folder.

#include "platform/win32/HomeFolder.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/RegularFile.h"

#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: "$HOME/..." or an absolute path in double quotes; other
// forms (relative paths) are ignored. Empty when there is none.
std::string XdgDocumentsFolder(const std::string& home)
{
    std::string config;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        config = configHome;
    else if (!home.empty())
        config = home + "/.config";
    else
        return std::string();

    // A few lines of names; a file far larger than that is no folder list.
    std::string text;
    if (!platform::ReadRegularFile(config + "/user-dirs.dirs", 64 << 10, &text))
        return std::string();
    std::istringstream in(text);
    std::string line;
    std::string result;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(start, key.size(), key) != 0)
            continue;
        size_t i = start + key.size();
        if (i >= line.size() || line[i] != '"')
            continue;
        std::string value;
        bool closed = false;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed)
            continue;
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;
        }
        result = platform::StripTrailingSlashes(value); // the last definition wins, as in a shell
    }
    return result;
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (!path || folder != CSIDL_PERSONAL)
        return E_INVALIDARG;
    path[0] = 0;
    const std::string home = platform::HomeFolder();
    std::string documents = XdgDocumentsFolder(home);
    // A documents folder set to the home folder itself means "none" in the XDG convention.
    if (documents == home || !IsFolder(documents))
        documents.clear();
    if (documents.empty() && IsFolder(home + "/Documents"))
        documents = home + "/Documents";
    if (documents.empty())
        documents = home;
    if (documents.empty())
        return E_FAIL;
    const std::string windowsPath = platform::WindowsPath(documents);
    if (windowsPath.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, windowsPath.c_str(), windowsPath.size() + 1);
    return S_OK;
}
