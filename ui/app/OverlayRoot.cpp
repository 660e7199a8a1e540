#include "ui/app/OverlayRoot.h"

// PLACEHOLDER until the overlay root exists.

OverlayRoot g_OverlayRoot;

void OverlayRoot::Tick(float) { }

void OverlayRoot::Resize(int, int) { }

bool OverlayRoot::RouteKeyMessage(HWND, UINT, WPARAM, LPARAM)
{
    return false;
}

void OverlayRoot::RouteMouseMessage(HWND, UINT, WPARAM, LPARAM) { }

void OverlayRoot::SyncMusicPanel() { }

void OverlayRoot::RunMenuAction(int) { }

void OverlayRoot::ReopenToolMenu(bool) { }
