#include "saverctl/ControlTool.h"

#include "app/DataFolder.h"
#include "app/SaverNames.h"
#include "engine/io/PathBuffer.h"
#include "saverctl/FolderTree.h"
#include "saverctl/ScreenSaverSetting.h"
#include "saverctl/WindowSearch.h"

int WINAPI ControlToolMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    PathBuffer command;
    command.Set(commandLine);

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
