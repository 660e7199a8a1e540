#pragma once
// The screensaver switches on the command line: "/s" or none (full screen), "-S" (framed), "/t"
// (test), "/c[:N]" (settings, owned by window N), "/p N" (preview inside window N), "/a N"
// (password). The sign is "/" or "-"; a window number follows the letter after any non-digits.

#include "app/ProgramEntry.h"

#include <windows.h>

#include <string>

// What the switch asks of the application window; WinMain hands it to the application.
struct SaverLaunch {
    SaverMode mode = SaverMode::Run;
    const char* modeText = ""; // see g_ModeText
    DWORD windowStyle = 0x90C00000; // style the main window is created with
    HWND parent = nullptr; // window number given with a, c or p; null without one
    RECT clientRect = {0, 0, 0, 0}; // preview: the parent's client area; otherwise empty
    bool forceWindowed = false; // c and p: the device starts windowed, never full screen
};

// Reads the switch from a whole command line (program path first). The preview's client
// rectangle comes from the parent window, when it is one.
SaverLaunch ParseSaverCommandText(const char* commandLine);

// Whether the switch asks for the preview; reads nothing but the text (no window is looked at).
bool PreviewSwitch(const char* commandLine);

// Reads GetCommandLineA, sets g_SaverMode and g_ModeText, and returns what the window needs.
SaverLaunch ParseSaverCommandLine();

// Whether the window has nowhere to live: a window number was given that names no window (the
// host closed before we started, or a bad number), or a preview came without one.
// why, when given, receives the reason in a few words.
bool HostWindowMissing(const SaverLaunch& launch, std::string* why = nullptr);
