/*
 * Draws the credits once and then scrolls them. Build renders every entry and the picture into a
 * bitmap as tall as the panel plus one line per entry. Reset puts the scroll at the first heading,
 * each Step moves it one pixel, and Paint copies the panel-sized window at that offset.
 */
#include "ui/app/CreditsView.h"

#include "ui/app/GuiRoot.h"
#include "ui/app/TextTable.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/RectMath.h"

#include <cstring>

// Text lines stand a blank line apart: the lines are a little taller than the line height.
const char* const CreditsView::kEntries[kEntryCount] = {
    "@",
    "Brinewave Tidemere",
    "",
    "a living aquarium",
    "",
    "",
    "@",
    "Fish and their ways",
    "",
    "Eleven species, drawn from seed",
    "",
    "",
    "@",
    "Water and light",
    "",
    "Caustics, surface and fog",
    "",
    "",
    "@",
    "The overlay",
    "",
    "Panels of dark teal glass",
    "",
    "",
    "@",
    "Music",
    "",
    "Your own playlist",
    "",
    "",
    "@",
    "Made by",
    "",
    "The Brinewave Tidemere team",
    "",
    "",
    "@",
    "Built with",
    "",
    "Boost, Loki, SDL and FreeType",
    "",
    "",
    "@",
    "Thank you for watching",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

void CreditsView::Paint(HDC dc, int left, int top, int right, int bottom)
{
    // Nothing is shown until Build has made the bitmap.
    if (bitmap.Dc())
        BitBlt(dc, left, top, right - left, bottom - top, bitmap.Dc(), 0, scroll, SRCCOPY);
}

void CreditsView::Build(int width, int height)
{
    const char* face = g_LanguageTables[kTextTableGuiInfo].Text(1002);
    // An empty or missing face name in text entry 1002 falls back to Arial.
    if (!face || !face[0])
        face = "Arial";
    // Negative heights ask for character heights in pixels: 20 for headings and 19 for the other
    // lines.
    HFONT headingFont = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
    HFONT lineFont = CreateFontA(-19, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, face);

    HDC measure = CreateCompatibleDC(nullptr);
    SIZE size {0, 16};
    if (measure) {
        GetTextExtentPoint32A(measure, "Xy", 2, &size);
        DeleteDC(measure);
    }
    // The line height is "Xy" measured in the memory DC's default font. It is 16 when no DC can be
    // made or the measure comes out as zero.
    lineHeight = size.cy > 0 ? int(size.cy) : 16;

    // With a 16-pixel line and a 300-pixel panel, the bitmap is 300 + 55 * 16 = 1180 pixels tall.
    // If the bitmap cannot be made, nothing is drawn.
    if (width > 0 && height > 0 && bitmap.CreateCompatible(width, height + kEntryCount * lineHeight)) {
        HDC dc = bitmap.Dc();
        bitmap.Fill(0, nullptr);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, lineFont);
        int line = 1;
        bool heading = false;
        for (const char* entry : kEntries) {
            if (entry[0] == '@') {
                heading = true;
                ++line;
                continue;
            }
            const int length = int(std::strlen(entry));
            // Entries of one character or less draw nothing but still take a line.
            if (length > 1) {
                SelectObject(dc, heading ? headingFont : lineFont);
                SIZE text {0, 0};
                GetTextExtentPoint32A(dc, entry, length, &text);
                const int x = (width - int(text.cx)) / 2, y = line * lineHeight;
                if (heading) {
                    for (int e = 3; e >= 0; --e) {
                        // Four copies are drawn, from 3 pixels down-right back to 0, in
                        // green-and-blue levels 63, 127, 191 and 255. The full cyan lands last, on
                        // top of its darker trail.
                        const COLORREF level = COLORREF(63 + 64 * (3 - e));
                        SetTextColor(dc, level * 0x010100);
                        TextOutA(dc, x + e, y + e, entry, length);
                    }
                } else {
                    SetTextColor(dc, 0xFFFFFF);
                    TextOutA(dc, x, y, entry, length);
                }
            }
            heading = false;
            ++line;
        }
        SelectObject(dc, oldFont);
        SetBkMode(dc, oldMode);
        if (g_GuiRoot) {
            if (HGLOBAL picture = g_GuiRoot->LoadIconDib("QH")) {
                // The picture sits below the text at 46.4 lines, which is 742 pixels with a
                // 16-pixel line. Its memory is freed once it is drawn.
                DrawDibAtOrigin(dc, (width - 118) / 2, int(float(lineHeight) * 46.4f), picture);
                GlobalFree(picture);
            }
        }
    }
    // The view is built again with every device: its fonts go when it is done.
    DeleteObject(headingFont);
    DeleteObject(lineFont);
}

void CreditsView::Reset()
{
    counter = 0;
    scroll = 2 * lineHeight;
}

void CreditsView::Step()
{
    // With a 16-pixel line the scroll climbs to 724, waits 150 steps while the counter passes
    // kHoldSteps, then climbs on to 864 and starts again at 32.
    if (float(scroll) < 45.2f * float(lineHeight)) {
        ++scroll;
    } else if (++counter > kHoldSteps) {
        ++scroll;
        if (scroll >= 54 * lineHeight) {
            counter = 0;
            scroll = 2 * lineHeight;
        }
    }
    RepaintInParent();
}
