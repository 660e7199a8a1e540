/*
 * Sets up the credits tab: its one view is added, then built for the panel's size and restarted.
 */
#include "ui/app/CreditsPanel.h"

#include "ui/app/GuiRoot.h"

void CreditsPanel::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    if (g_GuiRoot && g_GuiRoot->SetUpWidget(&view, kView))
        AddWidget(&view);
    view.Build(width, height);
    view.Reset();
}
