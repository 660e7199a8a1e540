/*
 * Finds the install folder through the registry and records in file-local state how the lookup
 * went. Later it turns that record, plus a check for the data's Shader folder, into one message
 * for the user. ReadInstallFolder must run before InstallFolderProblem, which reads both its
 * record and the current folder it left.
 */
#include "app/ProgramFolders.h"

#include "app/DataFolder.h"
#include "app/ProgramEntry.h"
#include "app/SaverNames.h"
#include "services/RegistryKey.h"

#include <windows.h>

#include <string>

namespace {

// What ReadInstallFolder found, for InstallFolderProblem.
struct InstallLookup {
    bool recorded = false; // the App Paths value was read
    std::string tooLong; // a value too long for a path
    bool entered = false; // the current folder moved to the install folder
};
InstallLookup g_lookup;

constexpr char kHowToMend[]
    = "Run tidemere-install INSTALLDIR, with the folder that holds the Tidemere program and its data, to "
      "record where it is.";

} // namespace

void ReadInstallFolder(RegistryKey* key)
{
    g_InstallFolder.Set(nullptr);
    // Both results are cleared first, so a failed or repeated lookup leaves no earlier folder or
    // record behind.
    g_lookup = InstallLookup();
    char keyPath[MAX_PATH];
    _snprintf(keyPath, sizeof(keyPath), "%s\\%s", kAppPathsKey, kSaverFileName);
    char value[MAX_PATH] = {};
    if (!key->OpenRead(HKEY_LOCAL_MACHINE, keyPath))
        return;
    if (!key->ReadString(nullptr, value, sizeof(value), "")) {
        // There, but longer than a path may be: say so rather than that nothing is recorded.
        std::string longer(32768, '\0');
        // 32768 characters covers the longest path Windows accepts; a value that fails even this
        // read is left unreported.
        if (key->ReadString(nullptr, longer.data(), static_cast<DWORD>(longer.size()), ""))
            g_lookup.tooLong = longer.c_str();
        return;
    }
    g_lookup.recorded = true;
    g_InstallFolder.Set(value);
    // The registry value names the program file; keeping only its folder part gives the install
    // folder.
    g_InstallFolder.Set(g_InstallFolder.GetFolder());
    g_lookup.entered = SetCurrentDirectoryA(g_InstallFolder.Text()) != 0;
}

std::string InstallFolderProblem()
{
    const std::string mend = std::string("\n\n") + kHowToMend;
    if (!g_lookup.tooLong.empty())
        return std::string(kSaverTitle)
            + " cannot use its install folder: the path recorded for it is longer than "
            + std::to_string(MAX_PATH - 1) + " characters.\n" + g_lookup.tooLong + mend;
    if (g_lookup.recorded && !g_lookup.entered)
        return std::string(kSaverTitle) + " cannot find its install folder:\n" + g_InstallFolder.Text()
            + "\nThe folder recorded for it does not exist or cannot be opened." + mend;
    // The path is relative, so it looks in the current folder: the install folder when it was
    // entered, otherwise the folder the program started in.
    const DWORD shader = GetFileAttributesA("Shader");
    if (shader != INVALID_FILE_ATTRIBUTES && (shader & FILE_ATTRIBUTE_DIRECTORY))
        return std::string();
    if (g_lookup.recorded)
        return std::string(kSaverTitle) + " cannot use its install folder:\n" + g_InstallFolder.Text()
            + "\nThe program's data is not there (it has no Shader folder)." + mend;
    std::string current(GetCurrentDirectoryA(0, nullptr), '\0');
    // The first call returns the size including the terminating null, the second the length
    // without it, so resize drops the null: a 10-character path gives 11, then 10.
    current.resize(GetCurrentDirectoryA(static_cast<DWORD>(current.size()), current.data()));
    return std::string(kSaverTitle)
        + " cannot find its install folder: none is recorded, and the folder it was started in does not "
          "hold the program's data:\n"
        + current + mend;
}

void SetUpDataFolder()
{
    if (!FormDataFolder(&g_DataFolder))
        g_DataFolder.Set(g_InstallFolder.Text());
    g_DataFolder.AppendBackslash();
}
