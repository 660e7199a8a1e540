#include "saverctl/ControlTool.h"

#include "app/DataFolder.h"
#include "app/SaverNames.h"
#include "engine/io/PathBuffer.h"
#include "saverctl/FolderTree.h"
#include "saverctl/ScreenSaverSetting.h"
#include "saverctl/WindowSearch.h"

#include <cstdio>
#include <initializer_list>

namespace {

// What a command line that names no command word gets, on stderr; the exit code stays 0.
constexpr char kUsage[] = "usage: saverctl LaunchClose | DeleteSaved | DefaultSaver\n"
                          "  LaunchClose   brings the running screensaver of this display to the front\n"
                          "  DeleteSaved   deletes the screensaver's data folder (settings and playlist)\n"
                          "  DefaultSaver  makes Tidemere the desktop's screensaver\n";

} // namespace

int WINAPI ControlToolMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    PathBuffer command;
    command.Set(commandLine);
    bool known = false;
    for (const char* word : {"LaunchClose", "DeleteSaved", "DefaultSaver"})
        known = known || stricmp(command.Text(), word) == 0;
    if (!known)
        std::fputs(kUsage, stderr);

    if (stricmp(command.Text(), "LaunchClose") == 0) {
        if (HWND window = FindAndActivateWindow(kSaverWindowClass, kSaverTitle, true))
            SendMessageA(window, WM_APP + 15, 0, 0);
    }
    if (stricmp(command.Text(), "DeleteSaved") == 0) {
        // Only a path that names the data folder itself is ever handed to the delete.
        PathBuffer folder;
        if (FormDataFolder(&folder))
            DeleteTree(folder.Text());
    }
    if (stricmp(command.Text(), "DefaultSaver") == 0)
        SetScreenSaver(kSaverShortName);
    return 0;
}
