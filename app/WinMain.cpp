// The screensaver's entry: folders, settings, priority, command line, the running-instance check,
// then the application's window and message loop.

#include "app/ProgramEntry.h"
#include "app/ProgramFolders.h"
#include "app/ProgramResources.h"
#include "app/RunningInstance.h"
#include "app/SaverApp.h"
#include "app/SaverCommandLine.h"
#include "app/SaverNames.h"
#include "app/SettingsSources.h"
#include "aquarium/LightCycle.h"
#include "platform/win32/user/DisplayOpen.h"
#include "platform/win32/user/SmallDrawing.h"
#include "services/FrameTimer.h"
#include "services/RegistryKey.h"
#include "services/UserSetRecord.h"

#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // A preview is a few thousand pixels, drawn while the user looks at a settings dialog: drawn on
    // this thread alone it costs far less CPU time than spread over every core. It must be asked
    // before anything looks at a window.
    if (PreviewSwitch(GetCommandLineA()))
        platform::PreferSmallDrawing();

    // 1-2. Where the screensaver is installed; the key stays with us for the whole run.
    RegistryKey appPaths;
    ReadInstallFolder(&appPaths);

    // 3. Where the user's settings live.
    SetUpDataFolder();
    ConnectSettingsSources();

    // 4. The application object lives on this stack for the whole run.
    SaverApp app;

    // 5. The settings record.
    const std::string settingsPath = std::string(g_DataFolder.Text()) + "UserSet";
    LoadUserSettings(settingsPath.c_str());

    // 6. The light cycle runs on the record's light part.
    g_LightCycle.Attach(&g_UserSet->light);

    // 7.
    g_App = &app;
    g_Instance = instance;

    // 8. A screensaver gives way to everything else.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);

    // 9. The switch on the command line.
    const SaverLaunch launch = ParseSaverCommandLine();
    // Without a display no window can be seen (nor closed), and a window that could not be made
    // inside (or owned by) its host would only end in an error box; with the host gone there is
    // nobody to show it to. A start that leaves at once says why in one line, for whoever
    // started it from a shell.
    std::string why;
    if (!platform::OpenDisplay(&why) || HostWindowMissing(launch, &why)) {
        std::fprintf(stderr, "%s: %s; leaving\n", kSaverTitle, why.c_str());
        return 0;
    }

    // 10. One screensaver at a time: a second start leaves, telling the first nothing.
    if (SearchRunningInstance()) {
        std::fprintf(stderr, "%s: another copy is already running on this display; leaving\n", kSaverTitle);
        return 0;
    }

    // The data must be there: without it every effect, model and skin would fail and say so on
    // its own. One box says what is wrong and how to mend it.
    const std::string installProblem = InstallFolderProblem();
    if (!installProblem.empty()) {
        MessageBoxA(nullptr, installProblem.c_str(), kSaverTitle, MB_ICONERROR | MB_OK);
        return 1;
    }

    // 11.
    InitCommonControls();

    // 12. The window, the Direct3D device and the one-time set-up; a failure has been shown already.
    RegisterProgramResources();
    app.SetStartWindow(launch.windowStyle, launch.parent, launch.clientRect, launch.forceWindowed);
    if (FAILED(app.Create(instance))) {
        g_App = nullptr;
        return 0;
    }

    // 13.
    g_MainWindow = app.MainWindow();
    g_FrameTimer.Start(60);

    // 14.
    const int result = app.Run();
    g_MainWindow = nullptr;
    g_App = nullptr;
    return result;
}
