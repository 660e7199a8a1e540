/*
 * Builds a test surface with one of each GUI toolkit control and loads the skin they are painted
 * with. LoadPanelSkin sets up the process-wide g_SkinPainter once. It loads the skin parts from
 * the Icons pack, sets the control offsets, makes the overlay styles if none exist and gives every
 * style the same text colours. The SkinnedPanel constructor paints a water background into the
 * surface bitmap and keeps a copy as the background. It then adds three tabs to the surface, and
 * the panel itself as a container holding titled groups of controls. OnCommand turns each command
 * into a line shown in the status label and passed to the optional log callback.
 */
#include "tests/support/SkinnedPanel.h"

#include "engine/io/DataStream.h"
#include "engine/io/ResourcePack.h"
#include "platform/win32/HostPath.h"
#include "ui/toolkit/SkinPainter.h"

#include <cstdio>
#include <string>

namespace tmtest {

namespace {

// Text colours of the panel (COLORREF): pale, aqua when hot, amber when pressed, grey when
// inactive, gold when selected, and a dark shadow.
constexpr COLORREF kNormal = RGB(224, 240, 248);
constexpr COLORREF kHot = RGB(130, 240, 255);
constexpr COLORREF kPressed = RGB(255, 200, 120);
constexpr COLORREF kInactive = RGB(120, 140, 150);
constexpr COLORREF kSelected = RGB(255, 230, 150);
constexpr COLORREF kShadow = RGB(0, 10, 20);

// Takes the rect by const reference, so the callers can pass braced temporaries.
void Fill(GdiBitmap& bitmap, COLORREF colour, const RECT& r)
{
    bitmap.Fill(colour, &r);
}

// Deep water from top to bottom, the panel's darker glass with a lit rim, and the key colour in
// the top-left corner (cut out of the overlay).
void PaintWater(GdiBitmap& bitmap, int width, int height)
{
    // Bands are four rows tall and t runs from 0 near the top to about 255 near the bottom. At a
    // height of 380, y=0 gives RGB(8,34,52) and y=376 gives t=252, which is RGB(18,19,27).
    for (int y = 0; y < height; y += 4) {
        const int t = y * 255 / height;
        Fill(bitmap, RGB(8 + t / 24, 34 - t / 16, 52 - t / 10), RECT {0, y, width, y + 4});
    }
    // The frame starts 8 pixels above and to the left of the panel and stops 12 short of the right
    // and bottom edges. On a 600 x 380 surface this is {12,32,588,368}.
    const RECT panel {SkinnedPanel::kPanelX - 8, SkinnedPanel::kPanelY - 8, width - 12, height - 12};
    Fill(bitmap, RGB(46, 110, 130), panel);
    // Filling one pixel in leaves a one-pixel rim of the lighter colour.
    Fill(bitmap, RGB(6, 26, 40), RECT {panel.left + 1, panel.top + 1, panel.right - 1, panel.bottom - 1});
    // The 39 rows under the rim fade towards the glass colour. The first row is RGB(13,39,53), and
    // the offset reaches 1 at RGB(6,26,40), the glass itself.
    for (int y = panel.top + 1; y < panel.top + 40; ++y)
        Fill(bitmap,
            RGB(6 + (panel.top + 40 - y) / 5, 26 + (panel.top + 40 - y) / 3, 40 + (panel.top + 40 - y) / 3),
            RECT {panel.left + 1, y, panel.right - 1, y + 1});
    // Painted last, so nothing covers the key corner.
    Fill(bitmap, SkinnedPanel::kKeyColour, RECT {0, 0, 12, 12});
}

} // namespace

bool LoadPanelSkin(const std::string& installFolder)
{
    // The painter is global, so a later call returns true without reopening anything, even when it
    // names another folder.
    static bool loaded = false;
    if (loaded)
        return true;
    ResourcePack icons;
    // An empty folder is the current one (a "." in the path would be taken for the extension).
    const std::string pack
        = installFolder.empty() ? "Icons" : platform::WindowsPath(installFolder + "/Icons");
    if (!icons.Open(pack.c_str(), DataStream::ModeFile))
        return false;
    SkinPainter& p = g_SkinPainter;
    // Exactly ten parts are required. Any other count fails and leaves loaded false, so the next
    // call tries again.
    if (p.LoadSkinParts(&icons) != 10)
        return false;
    p.comboOffsetX = -5;
    p.comboOffsetY = 0;
    p.checkBoxOffsetX = 3;
    p.checkBoxOffsetY = 2;
    // Styles that already exist are kept. The loop below still recolours all kOverlayStyleCount of
    // them.
    if (p.StyleCount() == 0)
        p.MakeOverlayFontsAndStyles(1, "Arial", "Arial");
    for (int style = 0; style < SkinPainter::kOverlayStyleCount; ++style)
        p.SetStyleColours(style, kNormal, kHot, kPressed, kInactive, kSelected, kShadow);
    loaded = true;
    return true;
}

SkinnedPanel::SkinnedPanel(SurfaceWindow& surface) : m_surface(surface)
{
    // The surface bitmap is painted first and then copied to backgroundBitmap, so the background
    // holds the bare water before any widget draws on the surface.
    surface.surfaceBitmap.CreateCompatible(kSurfaceWidth, kSurfaceHeight);
    PaintWater(surface.surfaceBitmap, kSurfaceWidth, kSurfaceHeight);
    surface.backgroundBitmap.CreateCopyOf(surface.surfaceBitmap, 0, 0, 0, 0, SRCCOPY);
    surface.Create(0, 0, kSurfaceWidth, kSurfaceHeight);
    surface.activeArea = RECT {0, 0, kSurfaceWidth, kSurfaceHeight};

    const char* tabNames[3] = {"Fish", "Colours", "Options"};
    for (int i = 0; i < 3; ++i) {
        // Tabs get ids 1 to 3 and sit 100 pixels apart from kPanelX, at x 20, 120 and 220. Each is
        // 96 wide, which leaves a 4-pixel gap.
        tabs[i].Setup(uint16_t(1 + i), kPanelX + i * 100, 6, 96, 24, tabNames[i], "a tab");
        surface.AddWidget(&tabs[i]);
    }
    tabs[2].state = WidgetSelected;

    // The panel is 600-20-20 = 560 wide and 380-40-20 = 320 tall. The widgets added after this use
    // the panel's coordinates.
    Create(kPanelX, kPanelY, kSurfaceWidth - kPanelX - 20, kSurfaceHeight - kPanelY - 20);
    surface.AddContainer(this);

    struct Title {
        SeparatorLabel* label;
        int x, y;
        const char* text;
    };
    // The titles all have id 0 and sit in two columns, at x 0 and x 290.
    for (const Title& t : {Title {&buttonsTitle, 0, 0, "Buttons"}, Title {&switchesTitle, 0, 70, "Switches"},
             Title {&levelsTitle, 0, 164, "Levels"}, Title {&modeTitle, 290, 0, "Display mode"},
             Title {&titlesTitle, 290, 62, "Titles"}}) {
        t.label->Setup(0, t.x, t.y, 250, 20, t.text, nullptr);
        t.label->styleIndex = 0;
        AddWidget(t.label);
    }

    play.Setup(kPlayButton, 0, 26, 76, 30, "Play", "Start the music");
    stop.Setup(kStopButton, 84, 26, 76, 30, "Stop", "Stop the music");
    off.Setup(kOffButton, 168, 26, 76, 30, "Eject", "Not now");
    // The buttons are 76 wide at steps of 84, which leaves 8 pixels between them.
    for (PushButton* b : {&play, &stop, &off}) {
        b->styleIndex = 6;
        AddWidget(b);
    }
    off.state = WidgetInactive;

    sound.Setup(kSoundCheck, 0, 94, 250, 20, "Sound of the sea", "Play the sounds");
    pointer.Setup(kPointerCheck, 0, 116, 250, 20, "Hide the pointer", nullptr);
    monitor.Setup(kMonitorCheck, 0, 138, 250, 20, "Keep the monitor on", nullptr);
    for (CheckBox* c : {&sound, &pointer, &monitor})
        AddWidget(c);
    sound.isChecked = 1;

    volume.Setup(kVolumeSlider, 0, 190, 180, 16, nullptr, "Volume");
    // The label beside the slider starts at "60 %" to match this value. OnCommand keeps the two in
    // step.
    volume.SetValue(60, false);
    volumeText.Setup(0, 188, 188, 62, 20, "60 %", nullptr);
    volumeText.styleIndex = 2;
    speed.Setup(kSpeedSlider, 0, 214, 180, 16, nullptr, "Speed");
    speed.SetValue(30, false);
    speed.state = WidgetInactive;
    for (Widget* w :
        {static_cast<Widget*>(&volume), static_cast<Widget*>(&volumeText), static_cast<Widget*>(&speed)})
        AddWidget(w);

    name.Setup(kNameBox, 0, 244, 250, 24, "Brinewave", "Type a name");
    name.buffer.SetText(u"Brinewave");
    // Both are 9, the length of "Brinewave", so the caret sits after the last letter.
    name.caret = name.selectionStart = 9;
    ime.Setup(kImeBox, 0, 274, 250, 24, nullptr, "Type with an input method");
    AddWidget(&name);
    AddWidget(&ime);

    titles.itemHeight = 18;
    titles.textColour = RGB(220, 240, 248);
    titles.backgroundColour = RGB(20, 58, 76);
    titles.id = kTitleList;
    titles.Create(290, 86, 250, 146);
    const char* names[]
        = {"Reef at dawn", "Kelp forest", "The long current", "Tide pools", "Blue hour", "Drifting lanterns",
            "Coral garden", "Sand ripples", "Whale song", "Moon jellies", "Deep blue", "Harbour lights"};
    for (const char* n : names)
        titles.AddItem(n, nullptr, false);
    // Selects "The long current". The scroll bar is laid out once all the items exist, since
    // twelve rows of 18 pixels (216) exceed the 146-pixel box.
    titles.SetSelection(2, true);
    titles.scrollBar.Layout();
    AddContainer(&titles);

    modes.itemHeight = 16;
    modes.textColour = RGB(220, 240, 248);
    modes.backgroundColour = RGB(20, 58, 76);
    modes.id = kModeList;
    modes.Create(290, 26, 250, 150);
    for (const char* m : {"(32 bit)  640 x  480", "(32 bit)  800 x  600", "(32 bit) 1024 x  768",
             "(32 bit) 1280 x 1024", "(32 bit) 1920 x 1080"})
        modes.AddItem(m, nullptr, false);
    // Selects "(32 bit) 1024 x  768".
    modes.SetSelection(2, false);
    AddContainer(&modes);

    status.Setup(0, 290, 240, 250, 44, "Ready", nullptr);
    status.styleIndex = 0;
    AddWidget(&status);
    monitor.state = WidgetInactive;
}

void SkinnedPanel::Log(const std::string& line)
{
    // The status label always shows the line. The callback gets it only when one is set.
    status.SetText(line.c_str());
    if (log)
        log(line);
}

void SkinnedPanel::OnCommand(uint32_t id, int)
{
    char line[160];
    // Only the low 16 bits are compared and logged as the control id.
    switch (id & 0xFFFF) {
    case kSoundCheck:
    case kPointerCheck: {
        CheckBox& box = (id & 0xFFFF) == kSoundCheck ? sound : pointer;
        // Logs what Toggle returns, so the sound and pointer boxes change state on each command.
        std::snprintf(line, sizeof line, "%u checked %d", id & 0xFFFF, box.Toggle());
        break;
    }
    case kVolumeSlider:
        std::snprintf(line, sizeof line, "%u value %d", id & 0xFFFF, volume.value);
        // For example, a value of 75 logs "121 value 75" and relabels the text as "75 %".
        volumeText.SetText((std::to_string(volume.value) + " %").c_str());
        break;
    case kModeList:
        // Logs the text of the mode that is selected when the command arrives.
        std::snprintf(line, sizeof line, "%u chose %s", id & 0xFFFF, modes.GetItemText(modes.selection));
        break;
    case kNameBox:
    case kImeBox:
        std::snprintf(line, sizeof line, "%u focus", id & 0xFFFF);
        break;
    default:
        // The buttons, the monitor box, the speed slider and the title list all land here. For
        // example, Play logs "101 pressed".
        std::snprintf(line, sizeof line, "%u pressed", id & 0xFFFF);
        break;
    }
    Log(line);
}

} // namespace tmtest
