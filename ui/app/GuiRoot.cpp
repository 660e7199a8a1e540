#include "ui/app/GuiRoot.h"

// PLACEHOLDER until the GUI root exists.

GuiRoot* g_GuiRoot = nullptr;

GuiRoot::GuiRoot()
{
    g_GuiRoot = this;
}

GuiRoot::~GuiRoot()
{
    if (g_GuiRoot == this)
        g_GuiRoot = nullptr;
}

void GuiRoot::SetApplicationWindow(HWND, HINSTANCE) { }

void GuiRoot::SetOwnWindow(bool) { }

void GuiRoot::LoadLayout(bool, const char*, bool) { }

void GuiRoot::LoadSkin() { }

void GuiRoot::ReleaseSkin() { }

void GuiRoot::ReleaseSurface() { }

void GuiRoot::PaintWindow(HDC) { }

void GuiRoot::UpdateFrame(float) { }

void GuiRoot::Render() { }

void GuiRoot::ToggleToolMenu(int, int) { }

void GuiRoot::UpdateCursorShape(bool) { }

void GuiRoot::ShowSystemCursor(bool) { }

void GuiRoot::PlaceToolMenuCentre(int, int) { }

void GuiRoot::Repaint() { }

bool GuiRoot::IsPopupMenuOpen() const
{
    return false;
}
