/*
 * Maps the swatch's id to a slot in the user settings' light colours, then reads, writes and
 * paints that colour. An id outside both ranges has no slot: it reads as 0, ignores writes and
 * reports phase -1.
 */
#include "ui/app/BevelButton.h"

#include "services/UserSetRecord.h"
#include "ui/toolkit/SkinPainter.h"

uint32_t* BevelButton::ColourSlot() const
{
    LightCycleSettings& light = g_UserSet->light;
    // Ids 3010..3015 map to mainColours 0..5, and ids 3020..3031 map to extraColours 0..11.
    if (id >= kFirstMainSwatch && id < kFirstMainSwatch + 6)
        return &light.mainColours[id - kFirstMainSwatch];
    if (id >= kFirstExtraSwatch && id < kFirstExtraSwatch + 12)
        return &light.extraColours[id - kFirstExtraSwatch];
    return nullptr;
}

COLORREF BevelButton::GetColour() const
{
    const uint32_t* slot = ColourSlot();
    // The mask keeps only the low 24 bits, the red, green and blue bytes of a COLORREF.
    return slot ? COLORREF(*slot & 0xFFFFFF) : 0;
}

void BevelButton::SetColour(COLORREF colour)
{
    if (uint32_t* slot = ColourSlot())
        *slot = colour & 0xFFFFFF;
}

int BevelButton::PhaseIndex() const
{
    if (id >= kFirstMainSwatch && id < kFirstMainSwatch + 6)
        return id - kFirstMainSwatch;
    if (id >= kFirstExtraSwatch && id < kFirstExtraSwatch + 12)
        return (id - kFirstExtraSwatch) / 2;
    return -1;
}

void BevelButton::Paint(HDC dc, int left, int top, int right, int bottom)
{
    const bool pressed = state == WidgetPressed;
    RECT area {left, top, right, bottom};
    // Two bevels are drawn in turn on the same area, and their colours change when pressed. The
    // swatch colour then fills the area.
    g_SkinPainter.DrawBevelInset(dc, area, 0, pressed ? 0xFFFFFF : 0, -1);
    g_SkinPainter.DrawBevelInset(dc, area, pressed ? 0x7F7F7F : 0xFFFFFF, pressed ? 0xC0C0C0 : 0x7F7F7F, -1);
    g_SkinPainter.FillRect(dc, area, GetColour());
}
