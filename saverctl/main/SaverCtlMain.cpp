// The control tool on Linux: its command word goes to the tool's entry as Windows would hand it
// over (a word with a blank in it arrives quoted and so matches nothing).

#include "platform/win32/kernel/ProcessStart.h"
#include "platform/win32/user/CommandLine.h"
#include "saverctl/ControlTool.h"

#include <windows.h>

int main(int argc, char** argv)
{
    platform::SetUpProcess();
    platform::SetCommandLine(argc, argv);
    return ControlToolMain(
        GetModuleHandleA(nullptr), nullptr, platform::CommandLineArguments(), SW_SHOWNORMAL);
}
