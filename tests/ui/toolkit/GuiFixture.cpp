/*
 * UsePlainSkin writes one-colour frame strips into a temporary directory as TGA or BMP files and
 * loads each into a part of the shared SkinPainter. It creates the overlay fonts once per process
 * and resets the colours of every overlay style on each call. GuiFixture::SetUp applies that skin,
 * gives the surface its two bitmaps, and shows the surface with the recording panel as a
 * container. TearDown clears the focus, popup and hot-widget globals. The input helpers pack mouse
 * and key messages the way the window layer does and hand them to the surface, and Modifier holds
 * a key down in the thread's key state for as long as it lives.
 */
#include "tests/ui/toolkit/GuiFixture.h"

#include "platform/win32/user/Keyboard.h"
#include "tests/support/TempDir.h"
#include "tests/ui/toolkit/ToolkitFiles.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/WidgetGlobals.h"

namespace toolkittest {

namespace {

// A strip of frames of one colour each (frame i a little lighter), 32 bits.
Picture Strip(int width, int frameHeight, int frames, uint32_t argb)
{
    // Frames are stacked one under another, so frame f fills rows f*frameHeight up to
    // (f+1)*frameHeight; 4 frames of height 9 give a picture 36 rows high.
    Picture picture;
    for (int f = 0; f < frames; ++f)
        for (int r = 0; r < frameHeight; ++r)
            picture.push_back(std::vector<uint32_t>(size_t(width), argb + uint32_t(f) * 0x101010));
    return picture;
}

} // namespace

void UsePlainSkin()
{
    // The strips and colours are set again on every call: a test of the whole GUI may have loaded
    // the real skin into the same painter since. The fonts and styles are only added once.
    static bool fontsMade = false;
    tmtest::TempDir dir;
    struct Part {
        SpriteStrip* strip;
        const char* file;
        int width, frameHeight, frames;
        uint32_t colour;
    };
    SkinPainter& p = g_SkinPainter;
    // Each entry gives the painter strip, a file name whose extension chooses the writer, and the
    // strip's geometry; several sizes come from the header constants so tests can work out
    // positions from them.
    const Part parts[] = {
        {&p.button, "button.tga", 9, 9, 4, 0xFF204060},
        {&p.checkBox, "checkbox.tga", kCheckBoxWidth, 13, 4, 0xFF304050},
        {&p.check, "check.tga", 9, 9, 1, 0xFFE0F0FF},
        {&p.sliderTrack, "sltrack.tga", 9, 5, 4, 0xFF102030},
        {&p.sliderThumb, "slthumb.tga", kThumbWidth, kThumbHeight, 4, 0xFF6080A0},
        {&p.scrollUp, "sbup.bmp", kScrollWidth, kScrollButton, 4, 0xFF405060},
        {&p.scrollDown, "sbdw.bmp", kScrollWidth, kScrollButton, 4, 0xFF405060},
        {&p.scrollTrack, "sbtrack.tga", 9, 9, 1, 0xFF101820},
        {&p.scrollThumb, "sbthumb.tga", 9, kScrollThumbMinimum, 4, 0xFF5070A0},
        {&p.combo, "combo.tga", 15, 15, 4, 0xFF70A0C0},
    };
    for (const Part& part : parts) {
        const Picture picture = Strip(part.width, part.frameHeight, part.frames, part.colour);
        const std::string path = dir.file(part.file);
        BmpForm form;
        // Names holding ".tga" go through TgaFile; the two ".bmp" scroll buttons go through
        // BmpFile with a default BmpForm.
        const bool tga = std::string(part.file).find(".tga") != std::string::npos;
        ASSERT_TRUE(tmtest::WriteFile(path, tga ? TgaFile(picture) : BmpFile(picture, form)));
        // The frame count given to Load matches the number of frames drawn, so each frame of the
        // strip is frameHeight rows high.
        ASSERT_TRUE(part.strip->Load(part.frames, path.c_str(), nullptr));
    }
    // The flag is static, so it is shared by every test in the process and only the first call
    // creates the fonts.
    if (!fontsMade) {
        fontsMade = true;
        p.MakeOverlayFontsAndStyles(0, "Arial", "Arial");
    }
    for (int style = 0; style < SkinPainter::kOverlayStyleCount; ++style)
        p.SetStyleColours(style, 0xFFFFFF, 0x6FF4DE, 0xE6A63C, 0xB9B9B9, 0x80A480, 0);
}

void GuiFixture::SetUp()
{
    // The skin is loaded first, so any widget a test adds finds parts of the sizes given by the
    // header constants.
    UsePlainSkin();
    // Both bitmaps take the fixture's 320 x 240 size; a failed ASSERT here ends SetUp, and gtest
    // then skips the test body.
    ASSERT_TRUE(surface.surfaceBitmap.CreateCompatible(kWidth, kHeight));
    ASSERT_TRUE(surface.backgroundBitmap.CreateCompatible(kWidth, kHeight));
    surface.backgroundBitmap.Fill(0x402010, nullptr);
    surface.Create(0, 0, kWidth, kHeight);
    panel.Create(20, 10, 280, 220);
    surface.AddContainer(&panel);
    surface.Show(true);
}

void GuiFixture::TearDown()
{
    // These globals may point at this fixture's widgets, which are destroyed with the fixture, so
    // they are cleared before the next test starts.
    SetFocusWidget(nullptr);
    SetPopupContainer(nullptr);
    g_HotWidget = nullptr;
}

void GuiFixture::Move(int x, int y, bool held)
{
    // With held true, MK_LBUTTON turns the move into a drag; MAKELPARAM puts x in the low word and
    // y in the high word.
    surface.HandleInput(WM_MOUSEMOVE, held ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void GuiFixture::Down(int x, int y)
{
    surface.HandleInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void GuiFixture::Up(int x, int y)
{
    surface.HandleInput(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void GuiFixture::Click(int x, int y)
{
    // The move comes first, so the surface sees the pointer over the point before the press, as it
    // would with a real mouse.
    Move(x, y);
    Down(x, y);
    Up(x, y);
}

void GuiFixture::Wheel(int notches)
{
    // The wheel amount goes in the high word of wParam: 2 notches give 240 and -1 gives -120.
    // lParam is 0, so no position is sent.
    surface.HandleInput(WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA), 0);
}

int GuiFixture::Key(UINT msg, WPARAM key)
{
    // A repeat count of 1 stands in the lParam; the result of RouteKey is returned unchanged.
    return surface.RouteKey(msg, key, 1);
}

GuiFixture::Modifier::Modifier(int vk) : m_vk(vk)
{
    MSG msg {};
    msg.message = WM_KEYDOWN;
    msg.wParam = WPARAM(vk);
    // Only the thread key state changes and no message is sent; the destructor undoes it with a
    // matching key-up.
    platform::user::UpdateThreadKeyState(msg);
}

GuiFixture::Modifier::~Modifier()
{
    MSG msg {};
    msg.message = WM_KEYUP;
    msg.wParam = WPARAM(m_vk);
    platform::user::UpdateThreadKeyState(msg);
}

} // namespace toolkittest
