/*
 * Points the user's screensaver setting at a file in the Windows folder by writing the registry
 * value directly, then broadcasts WM_WININICHANGE so running programs notice.
 */
#include "saverctl/ScreenSaverSetting.h"

#include "engine/io/PathBuffer.h"
#include "services/RegistryKey.h"

#include <windows.h>

bool SetScreenSaver(const char* fileName)
{
    PathBuffer path;
    if (!fileName || !path.SetWindowsFolder() || !path.Append(fileName))
        return false;
    RegistryKey key;
    if (!key.OpenAll(HKEY_CURRENT_USER, "Control Panel\\Desktop"))
        return false;
    // The size in bytes counts the terminating null, as REG_SZ data must include it.
    const bool written
        = RegSetValueExA(key.Key(), "SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.Text()),
              static_cast<DWORD>(path.Length() + 1))
        == ERROR_SUCCESS;
    if (written) {
        DWORD recipients = BSM_APPLICATIONS;
        BroadcastSystemMessageA(0, &recipients, WM_WININICHANGE, 0, 0);
    }
    return written;
}
