// The GUI root's layout half: the layout text with its defaults, the generated layout read into the
// overlay's panel, tabs and buttons, the settings window's shape from the layout picture and its
// region cache (written once, read after, a malformed one replaced), image buttons centred, the
// caption that fits its text, and tabs switching panels.

#include "platform/win32/HostPath.h"
#include "platform/win32/gdi/WindowRegion.h"
#include "services/UserSetRecord.h"
#include "tests/support/OverlayBed.h"
#include "tests/support/TempDir.h"
#include "ui/app/FishPanel.h"
#include "ui/app/LayoutRecord.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/RegionBuilder.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tmtest {
namespace {

// Compares the four edges one by one, because a Win32 RECT has no equality operator.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Builds a one-pixel region at (x, y) and intersects it in place with the given region, which is
// left unchanged. CombineRgn reports NULLREGION when the pixel lies outside and ERROR when the
// call fails, so only a pixel inside counts as covered.
bool Covers(HRGN region, int x, int y)
{
    HRGN point = CreateRectRgn(x, y, x + 1, y + 1);
    const int kind = CombineRgn(point, point, region, RGN_AND);
    DeleteObject(point);
    return kind != NULLREGION && kind != ERROR;
}

// Each call registers the class again; once it exists, the later RegisterClassA calls fail and
// that result is ignored, and CreateWindowExA still finds the class by name. The 640 x 480 size is
// deliberately not the layout's, so the later 600 x 360 check shows that LoadLayout resized the
// window.
HWND MakeWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "LayoutTestWindow";
    RegisterClassA(&windowClass);
    return CreateWindowExA(
        0, "LayoutTestWindow", "settings", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
}

// Takes the XOR of the two regions into a scratch region: an empty result means both cover exactly
// the same pixels. A failed CombineRgn returns ERROR, not NULLREGION, so a failure reads as
// "different".
bool SameRegion(HRGN a, HRGN b)
{
    HRGN difference = CreateRectRgn(0, 0, 0, 0);
    const int kind = CombineRgn(difference, a, b, RGN_XOR);
    DeleteObject(difference);
    return kind == NULLREGION;
}

} // namespace

TEST(LayoutRecord, ReadsKeysAndKeepsDefaultsForWhatIsMissingOrOutOfRange)
{
    TempDir dir;
    const std::string name = platform::WindowsPath(dir.file("Layout"));
    GuiConfig config;
    // The view default comes from the config, which is why the default and the no-9001 case both
    // show {0, 0, 5, 5}.
    config.defaultViewWidth = 5;
    config.defaultViewHeight = 5;
    LayoutRecord record(config);

    // A missing file fails the load and leaves every field at its built-in or config default: a
    // white key colour, the third style colour, and no caption.
    EXPECT_FALSE(record.Load(platform::WindowsPath(dir.file("none")).c_str()))
        << "a missing text keeps the defaults";
    EXPECT_TRUE(Same(record.view, RECT {0, 0, 5, 5}));
    EXPECT_EQ(record.keyColour, 0xFFFFFFu);
    EXPECT_EQ(record.styleColours[2], 0x3CA6E6u);
    EXPECT_FALSE(record.HasCaption());

    // Each line is a key followed by numbers. For 9008, x 20, y 56, width 560 and height 260
    // become the edges {20, 56, 580, 316}. The negative width for 9012 leaves right equal to left
    // (224). The fourth number missing from 9022 leaves bottom equal to top (8). Each channel of
    // 9050 is clamped, so 300 -4 12 becomes 255, 0 and 12.
    ASSERT_TRUE(WriteFile(dir.file("Layout.txt"),
        "9000 7 8\n"
        "9008 20 56 560 260\n"
        "9009 10 300 200 0\n"
        "9012 224 8 -96 32\n"
        "9022 550 8 34\n"
        "9050 300 -4 12\n"
        "9099 255 0 255\n"));
    ASSERT_TRUE(record.Load(name.c_str()));
    EXPECT_EQ(record.logo.x, 7);
    EXPECT_EQ(record.logo.y, 8);
    EXPECT_TRUE(Same(record.view, RECT {0, 0, 5, 5})) << "no 9001: the default view";
    EXPECT_TRUE(Same(record.panel, RECT {20, 56, 580, 316}));
    EXPECT_TRUE(Same(record.tabs[2], RECT {224, 8, 224, 40})) << "a negative width reads as none";
    EXPECT_TRUE(Same(record.toolButtons[2], RECT {550, 8, 584, 8})) << "a missing height keeps 0";
    EXPECT_FALSE(record.HasCaption()) << "a caption rectangle of no height gives pop-up hints";
    EXPECT_EQ(record.styleColours[0], RGB(255, 0, 12)) << "channels kept within 0-255";
    EXPECT_EQ(record.keyColour, RGB(255, 0, 255));

    // Rewriting the file with only a caption line shows that a caption needs some height; its
    // position does not matter, even at y 0.
    ASSERT_TRUE(WriteFile(dir.file("Layout.txt"), "9009 0 0 200 20\n"));
    ASSERT_TRUE(record.Load(name.c_str()));
    EXPECT_TRUE(record.HasCaption()) << "one rule: a caption of some height, even at the top";

    // Numbers far beyond any picture are held, so position plus size cannot overflow.
    ASSERT_TRUE(WriteFile(dir.file("Layout.txt"),
        "9008 2147483647 -99999999999 2147483647 10\n"
        "9000 99999999999999999999 3\n"));
    ASSERT_TRUE(record.Load(name.c_str()));
    // The left edge near INT_MAX plus a width of INT_MAX must not wrap right below left, and the
    // out-of-range negative y must stay negative. The test checks only these signs and the
    // 10-pixel height, not the exact values that were held.
    EXPECT_GE(record.panel.right, record.panel.left);
    EXPECT_EQ(record.panel.bottom - record.panel.top, 10);
    EXPECT_GT(record.panel.left, 0);
    EXPECT_LT(record.panel.top, 0);
    EXPECT_GT(record.logo.x, 0);
    EXPECT_EQ(record.logo.y, 3);
}

TEST(GuiLayout, TheGeneratedLayoutPlacesThePanelTabsAndButtons)
{
    OverlayBed bed;
    bed.ShowPanels();
    OverlayRoot& root = *bed.root;
    ASSERT_TRUE(root.layoutLoaded);
    EXPECT_EQ(root.layout.width, 600);
    EXPECT_EQ(root.layout.height, 360);
    // The surface bitmap takes its width from the loaded layout, 600, rather than from the default
    // surface.
    EXPECT_EQ(root.surfaceBitmap.Width(), 600);
    // panelRect keeps the layout's edges, while PanelRect() hands the same area back as x, y,
    // width and height.
    EXPECT_TRUE(Same(root.panelRect, root.layout.panel));
    EXPECT_TRUE(Same(root.PanelRect(), RECT {20, 56, 560, 260})) << "x, y, width, height";
    // The five tabs and the four tool buttons stand on the root; nothing past the counts.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(root.HoldsWidget(&root.tabs[i])) << i;
        EXPECT_TRUE(RectInside(root.tabs[i].rect, root.activeArea)) << i;
        EXPECT_STRNE(root.tabs[i].Text(), "") << i;
    }
    // tabs has room for a sixth entry, but only the first five are attached to the root.
    EXPECT_FALSE(root.HoldsWidget(&root.tabs[5]));
    EXPECT_TRUE(root.HoldsWidget(&root.toolButtons[2]));
    // The close button's image carries four frames of its own.
    EXPECT_EQ(root.toolButtons[2].image.FrameCount(), 4) << "the close cross";
    EXPECT_TRUE(RectInside(root.panelRect, root.activeArea));
    EXPECT_FALSE(root.HoldsWidget(&root.secondRow[0])) << "the second row is never shown";
    EXPECT_FALSE(root.layout.HasCaption());
    // The first tab is shown and selected.
    EXPECT_EQ(root.currentPanel, 0);
    EXPECT_EQ(root.tabs[0].state, WidgetSelected);
    ASSERT_NE(root.FishPanel(), nullptr);
    EXPECT_TRUE(root.HoldsContainer(root.Panel(0)));

    // Tabs and buttons past the counts do nothing.
    root.OnCommand(9016, 0);
    // 9012 lies two past 9010, the first tab's command, so it selects panel 2. The old tab goes
    // back to normal and its panel leaves the root.
    root.OnCommand(9025, 0);
    EXPECT_EQ(root.currentPanel, 0);
    root.OnCommand(9012, 0);
    EXPECT_EQ(root.currentPanel, 2);
    EXPECT_EQ(root.tabs[0].state, WidgetNormal);
    EXPECT_EQ(root.tabs[2].state, WidgetSelected);
    EXPECT_FALSE(root.HoldsContainer(root.Panel(0)));
    EXPECT_TRUE(root.HoldsContainer(root.Panel(2)));
}

TEST(GuiLayout, SwitchingToTheShownPanelClearsTheCaptionButKeepsThePanel)
{
    OverlayBed bed;
    bed.ShowPanels();
    OverlayRoot& root = *bed.root;
    auto* fish = static_cast<FishPanel*>(root.FishPanel());
    // Shows panel 0 first, so that the SwitchPanel(9010) below targets the panel already on
    // screen.
    root.OnCommand(9010, 0);
    // A marker that the test checks afterwards to see that the same fish panel kept its state.
    fish->redrawRandom = 1;
    root.SetCaption(2, "a hint");
    EXPECT_STREQ(root.CaptionText(), "a hint");
    root.SwitchPanel(9010);
    EXPECT_STREQ(root.CaptionText(), "");
    EXPECT_EQ(fish->redrawRandom, 1) << "the panel was not taken away";
    EXPECT_TRUE(root.HoldsContainer(fish));
}

TEST(GuiLayout, WithoutALayoutTextTheSurfaceIsBlankAtTheDefaultSize)
{
    OverlayBed bed;
    OverlayRoot& root = *bed.root;
    root.LoadSkin();
    root.LoadLayout(false, "Layout\\None", false);
    EXPECT_FALSE(root.layoutLoaded);
    // With no layout read, the surface takes a default 600 x 280 and the panel rectangle stays
    // empty.
    EXPECT_EQ(root.surfaceBitmap.Width(), 600);
    EXPECT_EQ(root.surfaceBitmap.Height(), 280);
    EXPECT_TRUE(Same(root.panelRect, RECT {0, 0, 0, 0}));
}

TEST(GuiLayout, ImageButtonsAreCentredWithHalvesRoundedDown)
{
    OverlayBed bed;
    bed.ShowPanels();
    OverlayRoot& root = *bed.root;
    // The music panel's 40 x 34 buttons in 48 x 40 rectangles; a 1-frame image in a narrower one.
    struct Case {
        int width, height, frames;
        const char* image;
        int x, y;
        int drawSkin;
    } cases[] = {
        {48, 40, 4, "MFILE", 4, 3, 0},
        {41, 33, 4, "MFILE", 0, -1, 0},
        {27, 21, 1, "FLST", -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        PushButton button;
        button.Setup(0, 0, 0, c.width, c.height, nullptr, nullptr);
        // The loop repeats the centring arithmetic itself on the loaded image's size, so each case
        // states only the expected offsets.
        ASSERT_TRUE(root.FindIcon(c.image, c.frames, &button.image));
        const int x = (root.config.imageOffsetX + c.width - button.image.Width());
        const int y = (root.config.imageOffsetY + c.height - button.image.FrameHeight());
        // Halves round toward negative infinity, not toward zero. For the MFILE image, the 48 x 40
        // case gives a sum of 8 across and 6 down, so 4 and 3. At 41 x 33 the sums are 1 and -1,
        // which give 0 and -((1 + 1) / 2) = -1 where plain C++ division would give 0.
        EXPECT_EQ(c.x, x >= 0 ? x / 2 : -((-x + 1) / 2));
        EXPECT_EQ(c.y, y >= 0 ? y / 2 : -((-y + 1) / 2));
    }
    // Through the root with a GUIRect entry: 5002 is 48 x 40.
    PushButton add;
    // Rectangle 5002 is 48 x 40, so the root's own centring must match the first case: 4 across, 3
    // down.
    ASSERT_NE(root.SetUpImageButton(&add, 5002, "MFILE", 4), nullptr);
    EXPECT_EQ(add.imageX, 4);
    EXPECT_EQ(add.imageY, 3);
    EXPECT_EQ(add.drawSkin, 0) << "four frames of its own";
    EXPECT_EQ(add.styleIndex, 6);
    PushButton none;
    // With no rectangle for the id, the call returns null before any image is loaded into the
    // button.
    EXPECT_EQ(root.SetUpImageButton(&none, 4999, "MFILE", 4), nullptr) << "no GUIRect entry";
    EXPECT_EQ(none.image.Block(), nullptr);
}

TEST(GuiLayout, TheCaptionTakesAChangedTextCutToItsBufferAndFitsItsRectangle)
{
    OverlayBed bed;
    bed.ShowPanels();
    CaptionLabel label;
    // With no buffer attached, nothing can be stored, so the call reports no change.
    EXPECT_FALSE(label.SetFittedText("x")) << "no buffer";
    char buffer[64] = {};
    label.buffer = buffer;
    label.bufferSize = 64;
    struct Step {
        const char* text;
        bool changed;
        const char* now;
    } steps[] = {
        {nullptr, false, ""},
        {"Choose the fish", true, "Choose the fish"},
        {"CHOOSE THE FISH", false, "Choose the fish"},
        {nullptr, true, ""},
        {"", true, ""},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.changed, label.SetFittedText(s.text)) << (s.text ? s.text : "null");
        EXPECT_STREQ(buffer, s.now);
    }
    const std::string longText(100, 'w');
    EXPECT_TRUE(label.SetFittedText(longText.c_str()));
    // A 64-byte buffer holds 63 characters and the terminator, so the 100-character text is cut to
    // 63.
    EXPECT_EQ(std::string(buffer), longText.substr(0, 63));

    // With a caption rectangle the label sits at its right edge, as wide as the text.
    label.fitArea = RECT {100, 300, 400, 320};
    // The label is added only after its fit area is set. It is removed before the test ends
    // because it is destroyed before the bed, so the root must not still hold it.
    bed.root->AddWidget(&label);
    EXPECT_TRUE(label.SetFittedText("Hi"));
    EXPECT_EQ(label.rect.right, 400);
    // "Hi" is narrower than the 300-pixel area, so the label is aligned right: its right edge is
    // at 400 and its left edge lies inside the area.
    EXPECT_GT(label.rect.left, 300);
    EXPECT_TRUE(label.SetFittedText(longText.c_str()));
    EXPECT_EQ(label.rect.left, 100) << "never wider than the caption";
    bed.root->RemoveWidget(&label);
}

TEST(GuiLayout, TheShippedRegionCacheIsTheLayoutPicturesShape)
{
    OverlayBed bed;
    LayoutRecord record(bed.root->config);
    // Reads the layout shipped in the install folder, the same one OverlayBed loads.
    ASSERT_TRUE(record.Load("Layout\\Layout"));
    DibImage picture;
    ASSERT_TRUE(picture.LoadBmp("Layout\\Layout.bmp", DataStream::ModeFile, nullptr));
    // FromMask is fed a 24-bit picture; the test stops here if the shipped picture has another
    // depth.
    ASSERT_EQ(picture.BitsPerPixel(), 24);
    RegionBuilder fromMask, fromCache;
    ASSERT_TRUE(fromMask.FromMask(picture, record.keyColour));
    // The cache is read for the layout's own 600 x 360 size, so both regions share one coordinate
    // space.
    ASSERT_TRUE(fromCache.LoadCache("Layout\\Layout.rgn", DataStream::ModeFile, nullptr, 600, 360));
    EXPECT_TRUE(SameRegion(fromMask.Region(), fromCache.Region()));
    // The corners and the space between the tabs are cut out; the panel is not.
    EXPECT_FALSE(Covers(fromMask.Region(), 0, 0));
    EXPECT_FALSE(Covers(fromMask.Region(), 121, 10));
    EXPECT_TRUE(Covers(fromMask.Region(), 300, 200));
}

TEST(GuiLayout, TheSettingsWindowTakesTheShapeAndKeepsItsRegionCache)
{
    OverlayBed bed;
    TempDir dir;
    // A layout of its own in a writable folder: the picture and the text of the install folder.
    for (const char* file : {"Layout.txt", "Layout.bmp"})
        std::filesystem::copy_file(std::string("Layout/") + file, dir.file(file));
    const std::string name = platform::WindowsPath(dir.file("Layout"));
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    OverlayRoot& root = *bed.root;
    root.SetApplicationWindow(window, nullptr);

    // Reads the window's current region as rectangles each time, so later calls see what the last
    // load left.
    const auto shapeOf = [&] {
        std::vector<RECT> rects;
        platform::WindowRegionRects(window, &rects);
        return rects;
    };
    root.LoadLayout(true, name.c_str(), true);
    EXPECT_TRUE(root.windowMode);
    RECT bounds;
    GetWindowRect(window, &bounds);
    EXPECT_EQ(RectWidth(bounds), 600);
    EXPECT_EQ(RectHeight(bounds), 360);
    const std::vector<RECT> shape = shapeOf();
    EXPECT_GT(shape.size(), 10u);
    std::string cache;
    // The copy starts without a cache, so a cache file here proves that the load wrote it.
    ASSERT_TRUE(ReadFile(dir.file("Layout.rgn"), &cache)) << "the missing cache is written";
    std::string shipped;
    ASSERT_TRUE(ReadFile("Layout/Layout.rgn", &shipped));
    EXPECT_TRUE(cache == shipped) << "the program's cache and the generator's agree";

    // Read back on the next start; a malformed cache is built again from the picture and replaced.
    root.LoadLayout(true, name.c_str(), true);
    EXPECT_EQ(shapeOf().size(), shape.size());
    ASSERT_TRUE(WriteFile(dir.file("Layout.rgn"), std::string("\x40\0\0\0", 4) + std::string(20, '\xFF')));
    root.LoadLayout(true, name.c_str(), true);
    EXPECT_EQ(shapeOf().size(), shape.size());
    // The malformed cache was overwritten with one identical to the shipped file, so the rebuild
    // from the picture gives the same bytes.
    ASSERT_TRUE(ReadFile(dir.file("Layout.rgn"), &cache));
    EXPECT_TRUE(cache == shipped);

    root.ReleaseSurface();
    EXPECT_TRUE(shapeOf().empty()) << "the region goes with the surface";
    // The window is destroyed only after the surface is released, which is when its region was
    // removed.
    DestroyWindow(window);
}

} // namespace tmtest
