/*
 * Fills the display mode drop list from the adapter enumeration and picks its selection. The
 * settings' mode is chosen when the adapter offers it exactly; otherwise the desktop mode, or else
 * the first mode, is written into the settings and selected in the enumeration. The desktop mode's
 * place in the list is kept in g_DesktopModeIndex.
 */
#include "ui/app/DisplayModeList.h"

#include "app/AdapterEnumeration.h"
#include "app/UserSetRecord.h"
#include "engine/render/FormatHelpers.h"
#include "ui/toolkit/SkinPainter.h"

#include <cstdio>

int g_DesktopModeIndex = -1;

namespace {

// Two modes match only when width, height, refresh rate and format all agree.
bool SameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate
        && a.Format == b.Format;
}

} // namespace

void DisplayModeList::ModeText(const D3DDISPLAYMODE& mode, char* text, int size)
{
    // No padding of the numbers: the list's font is proportional, so padded numbers line up no
    // columns and only show a double space.
    std::snprintf(
        text, size_t(size), "(%d bit) %u x %u", GetFormatBitsPerPixel(mode.Format), mode.Width, mode.Height);
}

void DisplayModeList::Create(int x, int y, int width, int height)
{
    itemHeight = 16;
    // Light text on the panel's dark glass.
    textColour = g_SkinPainter.GetStyle(0).colours[0];
    backgroundColour = RGB(20, 58, 76);
    DropList::Create(x, y, width, height);
    // This is reset on every Create and then set to the first mode equal to the desktop mode.
    g_DesktopModeIndex = -1;
    AdapterEnumeration& adapters = AdapterEnumeration::Instance();
    const auto& modes = adapters.Adapter().displayModes;
    for (size_t i = 0; i < modes.size(); ++i) {
        char text[64];
        ModeText(modes[i], text, sizeof(text));
        if (g_DesktopModeIndex < 0 && SameMode(modes[i], adapters.DesktopMode()))
            g_DesktopModeIndex = int(i);
        AddItem(text, nullptr, false);
    }
    // With no modes the list stays empty, and nothing is selected or stored.
    if (modes.empty())
        return;
    D3DDISPLAYMODE stored = {};
    stored.Width = g_UserSet->displayModeWidth;
    stored.Height = g_UserSet->displayModeHeight;
    stored.RefreshRate = g_UserSet->displayModeRefreshRate;
    stored.Format = D3DFORMAT(g_UserSet->displayModeFormat);
    int chosen = -1;
    for (size_t i = 0; i < modes.size() && chosen < 0; ++i)
        if (SameMode(modes[i], stored))
            chosen = int(i);
    // The fallback goes into the settings so that they name a mode the adapter has.
    if (chosen < 0) {
        chosen = g_DesktopModeIndex >= 0 ? g_DesktopModeIndex : 0;
        const D3DDISPLAYMODE& mode = modes[size_t(chosen)];
        adapters.SelectDisplayModeAt(size_t(chosen));
        g_UserSet->displayModeWidth = mode.Width;
        g_UserSet->displayModeHeight = mode.Height;
        g_UserSet->displayModeRefreshRate = mode.RefreshRate;
        g_UserSet->displayModeFormat = uint32_t(mode.Format);
    }
    SetSelection(chosen, true);
}
