/*
 * Holds the program-wide Direct3D device pointer, null until the application publishes one.
 */
#include "ui/toolkit/GuiDevice.h"

IDirect3DDevice9* g_GuiDevice = nullptr;
