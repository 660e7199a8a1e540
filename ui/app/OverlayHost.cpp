/*
 * Defines the shared flags and click point, all starting off or at zero.
 */
#include "ui/app/OverlayHost.h"

bool g_SettingsWindowFlag = false;
bool g_DisplayChangePending = false;
POINT g_RightClickPoint = {0, 0};
