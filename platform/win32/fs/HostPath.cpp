/*
 * Maps a Windows-style path onto the host file system. Both separators become '/', and each
 * component that does not exist as spelled is replaced by a folder entry that equals it without
 * regard to ASCII case. At the first component with no such entry, resolution stops, and that
 * component and all after it are kept as spelled. WindowsPath goes the other way only by turning
 * '/' into '\'.
 */
#include "platform/win32/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

// lstat, so a symbolic link whose target is missing still counts as existing.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const std::string& b)
{
    size_t i = 0;
    // Both strings are walked together; the result is true only when they end at the same index,
    // so "ab" does not equal "abc".
    for (; a[i] && i < b.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return a[i] == 0 && i == b.size();
}

// The entry of folder whose name equals component without regard to case (the first in byte
// order when there are several), or an empty string.
std::string FindIgnoringCase(const std::string& folder, const std::string& component)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        // Keeping the smallest in byte order makes the result independent of readdir order: with
        // "Readme" and "README" both present, "README" wins because 'E' sorts before 'e'.
        if (EqualIgnoringCase(entry->d_name, component) && (best.empty() || best.compare(entry->d_name) > 0))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

} // namespace

std::string HostPath(const char* windowsPath)
{
    if (!windowsPath || !*windowsPath)
        return std::string();

    std::vector<std::string> components;
    std::string current;
    // Runs of separators and leading or trailing ones yield no empty components: "\Data\\log\"
    // gives {"Data", "log"}.
    for (const char* p = windowsPath; *p; ++p) {
        if (*p == '\\' || *p == '/') {
            if (!current.empty())
                components.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty())
        components.push_back(current);

    // Only a leading separator makes the result absolute; a drive prefix such as "C:" is treated
    // as an ordinary first component.
    const bool absolute = windowsPath[0] == '\\' || windowsPath[0] == '/';
    const char last = windowsPath[std::strlen(windowsPath) - 1];
    // Requiring components means "\" gives "/" rather than "//".
    const bool trailing = !components.empty() && (last == '\\' || last == '/');

    std::string result = absolute ? "/" : "";
    bool resolving = true; // false once a component matched nothing: the rest is kept as spelled
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        std::string chosen = component;
        // "." and ".." are copied through without a lookup. Example: "docs\Readme.TXT" with
        // "docs/readme.txt" on disk: "docs" exists, "docs/Readme.TXT" does not, so "docs/" is
        // searched and "readme.txt" is chosen.
        if (resolving && component != "." && component != "..") {
            const std::string candidate = result + component;
            if (!Exists(candidate)) {
                // Here result is empty or ends with '/', so it can be opened as the folder
                // directly.
                const std::string folder = result.empty() ? "." : result;
                const std::string match = FindIgnoringCase(folder, component);
                if (match.empty())
                    resolving = false;
                else
                    chosen = match;
            }
        }
        result += chosen;
        if (i + 1 < components.size() || trailing)
            result += '/';
    }
    return result;
}

std::string HostPath(const std::string& windowsPath)
{
    return HostPath(windowsPath.c_str());
}

std::string WindowsPath(const std::string& hostPath)
{
    std::string result = hostPath;
    for (char& c : result) {
        if (c == '/')
            c = '\\';
    }
    return result;
}

} // namespace platform
