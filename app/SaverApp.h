#pragma once
// The screensaver's one application object.
//
// PLACEHOLDER: only the framework settings of the constructor and the way out by Esc exist here;
// the saver application (scene, overlay, settings record, playlist, overlays) replaces this class
// with its own hooks and message road.

#include "app/AppShell.h"

class SaverApp : public AppShell {
public:
    SaverApp();

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};
