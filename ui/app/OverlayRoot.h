#pragma once
// The program's one GUI object: the GUI root with its five panels, tool buttons and tool-menu
// actions, driven by the saver application's messages, frame, device events and resizes.
//
// PLACEHOLDER until the overlay root exists: the operations below are the ones the saver
// application calls; they do nothing.

#include "ui/app/GuiRoot.h"

class OverlayRoot : public GuiRoot {
public:
    void Tick(float dt);
    void Resize(int width, int height);
    // A key or IME message; true when the GUI used it.
    bool RouteKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RouteMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void SyncMusicPanel();
    void RunMenuAction(int item);
    void ReopenToolMenu(bool useStored);
};

// The program's overlay root.
extern OverlayRoot g_OverlayRoot;
