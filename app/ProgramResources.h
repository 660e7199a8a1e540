#pragma once
// The resources built into the screensaver program: accelerator table 113 (Esc and Alt+X close,
// Alt+Enter switches full screen, Space and F1 for the overlay), icon 166, a small fish, and dialog
// 144, "Direct3D Settings", and the GUI's logo "Logo.tga" (the icon's fish as raw data).

// Registers them with the window layer; call before the window class and the loop load them.
void RegisterProgramResources();
