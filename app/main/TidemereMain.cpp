// The screensaver program on Linux: the command line goes to WinMain as Windows would hand it over,
// so "/p 1234", "-c:5678" and the other switches mean what they mean there.

#include "app/ProgramEntry.h"
#include "platform/win32/kernel/ProcessStart.h"
#include "platform/win32/user/CommandLine.h"

#include <windows.h>

int main(int argc, char** argv)
{
    platform::SetUpProcess();
    platform::SetCommandLine(argc, argv);
    return WinMain(GetModuleHandleA(nullptr), nullptr, platform::CommandLineArguments(), SW_SHOWNORMAL);
}
