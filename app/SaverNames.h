#pragma once
// The names by which the screensaver, its control tool and its install step find each other: the
// main window's class and title, the per-user data folder, the installed file and its App Paths key.

// Class and title of the screensaver's main window (also its preview window inside a host).
constexpr char kSaverWindowClass[] = "VZ D3D Window";
constexpr char kSaverTitle[] = "Brinewave Tidemere";

// The folder below the documents folder that holds the settings record and the playlist.
constexpr char kDataFolderName[] = "Brinewave Tidemere";

// The screensaver's file as the shell knows it, the key under which the installer records where
// it lives, and the short name under which it sits in the Windows folder.
constexpr char kSaverFileName[] = "Tidemere.scr";
constexpr char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr char kSaverShortName[] = "Tideme~1.scr";
