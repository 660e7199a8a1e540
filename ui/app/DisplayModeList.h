#pragma once
// The options panel's choice of the full-screen display mode: a drop list of the adapter's modes
// ("(32 bit) 1024 x  768"), in the adapter enumeration's order.

#include "ui/toolkit/DropList.h"

#include <d3d9.h>

class DisplayModeList : public DropList {
public:
    // One item per mode; the mode stored in the settings is selected, or, when the adapter does
    // not offer it, the desktop mode (else the first) becomes the choice and goes into the
    // settings.
    void Create(int x, int y, int width, int height) override;
    // The item text of a mode.
    static void ModeText(const D3DDISPLAYMODE& mode, char* text, int size);
};

// The index of the adapter's desktop mode in the list; -1 when it is not there.
extern int g_DesktopModeIndex;
