// tidemere-install: what an installer does for the screensaver, for an install folder built here.
//
//   tidemere-install INSTALLDIR
//
// Records where the screensaver lives (the App Paths value, which the screensaver reads at start-up
// to find its data), makes sure the user's desktop settings key exists (the control tool writes
// the chosen screensaver there), and puts the screensaver into the Windows folder under its short
// name, as a link to INSTALLDIR's program. Running it again brings everything up to date.
//
// Bad input gives one line on stderr naming the problem and exit code 1.

#include "app/SaverNames.h"
#include "platform/win32/HostPath.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kProgramName[] = "Tidemere";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "tidemere-install: %s\n", message.c_str());
    return 1;
}

bool WriteRegistryValues(const std::string& programPath, std::string* error)
{
    const std::string keyPath = std::string(kAppPathsKey) + "\\" + kSaverFileName;
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
        KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(programPath.c_str()),
            static_cast<DWORD>(programPath.size() + 1));
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        *error
            = "cannot write the App Paths value to the registry store (error " + std::to_string(status) + ")";
        return false;
    }
    // Every desktop has this key; the control tool only opens it.
    status = RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, REG_OPTION_NON_VOLATILE,
        KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (status != ERROR_SUCCESS) {
        *error = "cannot create the desktop key in the registry store (error " + std::to_string(status) + ")";
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The link in the Windows folder, made beside it and renamed into place so that it is always
// either the old entry or the new link.
bool LinkIntoWindowsFolder(const std::string& program, std::string* error)
{
    char folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(folder, sizeof(folder));
    if (length == 0 || length >= sizeof(folder)) {
        *error = "there is no Windows folder for this user";
        return false;
    }
    const std::string hostFolder = platform::HostPath(folder);
    const std::string link = hostFolder + "/" + kSaverShortName;
    struct stat info;
    if (lstat(link.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = "a folder is in the way: " + link;
        return false;
    }
    const std::string fresh = link + ".new." + std::to_string(getpid());
    unlink(fresh.c_str());
    if (symlink(program.c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), link.c_str()) != 0) {
        *error = "cannot link " + link + ": " + std::strerror(errno);
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !argv[1][0])
        return Fail("usage: tidemere-install INSTALLDIR");
    char resolved[PATH_MAX];
    if (!realpath(argv[1], resolved))
        return Fail(std::string("no such install folder: ") + argv[1]);
    const std::string folder = resolved;
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Fail("not a folder: " + folder);
    // The screensaver cuts file extensions at the last "." of a whole path, so a "." anywhere in
    // the install folder's path would break the names of its data files.
    if (folder.find('.') != std::string::npos)
        return Fail("the install folder's path must not contain \".\": " + folder);
    const std::string program = folder + "/" + kProgramName;
    if (stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Fail("no screensaver program in the install folder: " + program);
    const std::string programPath = platform::WindowsPath(program);
    if (programPath.size() >= MAX_PATH)
        return Fail("the install folder's path is too long (at most " + std::to_string(MAX_PATH - 1)
            + " characters with \"" + kProgramName + "\"): " + folder);

    std::string error;
    if (!LinkIntoWindowsFolder(program, &error) || !WriteRegistryValues(programPath, &error))
        return Fail(error);
    return 0;
}
