#include "app/ProgramFolders.h"

#include "app/DataFolder.h"
#include "app/ProgramEntry.h"
#include "app/RegistryKey.h"
#include "app/SaverNames.h"

#include <windows.h>

void ReadInstallFolder(RegistryKey* key)
{
    g_InstallFolder.Set(nullptr);
    char keyPath[MAX_PATH];
    _snprintf(keyPath, sizeof(keyPath), "%s\\%s", kAppPathsKey, kSaverFileName);
    char value[MAX_PATH] = {};
    if (!key->OpenRead(HKEY_LOCAL_MACHINE, keyPath) || !key->ReadString(nullptr, value, sizeof(value), ""))
        return;
    g_InstallFolder.Set(value);
    g_InstallFolder.Set(g_InstallFolder.GetFolder());
    SetCurrentDirectoryA(g_InstallFolder.Text());
}

void SetUpDataFolder()
{
    if (!FormDataFolder(&g_DataFolder))
        g_DataFolder.Set(g_InstallFolder.Text());
    g_DataFolder.AppendBackslash();
}
