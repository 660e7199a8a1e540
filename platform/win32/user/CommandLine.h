#pragma once
// The program's entry hands its command line to the layer, which keeps it in Windows form for
// GetCommandLineA:
//
//     int main(int argc, char** argv)
//     {
//         platform::SetCommandLine(argc, argv);
//         return WinMain(instance, nullptr, platform::CommandLineArguments(), SW_SHOWNORMAL);
//     }

namespace platform {

// Rebuilds a Windows-style command line: the program path first (quoted when it holds blanks),
// then each argument, quoted when it holds blanks or is empty, with embedded quotes escaped the
// way Windows programs read them back.
void SetCommandLine(int argc, char** argv);
// The command line after the program path and the blanks behind it (what WinMain is given).
char* CommandLineArguments();

} // namespace platform
