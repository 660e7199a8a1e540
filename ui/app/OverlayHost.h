#pragma once
// What the overlay and the program that hosts it tell each other. The overlay keeps its panels
// shown or lets them go and asks for another display mode; the host reads both in its frame and
// message road, and records where the last right click was for the overlay's menu.

#include <windows.h>

extern bool g_SettingsWindowFlag; // keeps the GUI's panels shown (Space, tool menu)
extern bool g_DisplayChangePending; // the GUI asked for another full-screen display mode
extern POINT g_RightClickPoint; // where the last right click was
