/*
 * Builds the program's resources in memory and hands them to the window layer. They are an
 * accelerator table, a 32 by 32 icon drawn pixel by pixel, the same pixels repacked as a TGA file
 * for the GUI logo, and the settings dialog's template. The icon is drawn before the TGA because
 * the logo reuses its pixels.
 */
#include "app/ProgramResources.h"

#include "app/AppShell.h"
#include "app/DeviceSettingsDialog.h"
#include "platform/win32/kernel/ModuleResources.h"
#include "platform/win32/user/ProgramResources.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr WORD kCommandTool = 40013;
constexpr WORD kCommandHelp = 40015;

// Escape and Alt+X both send the exit command, Alt+Enter toggles full screen, and Space and F1
// send the two command ids above. FVIRTKEY makes each key a virtual-key code.
const ACCEL kAccelerators[] = {
    {FVIRTKEY, VK_ESCAPE, AppShell::kCommandExit},
    {FVIRTKEY | FALT, 'X', AppShell::kCommandExit},
    {FVIRTKEY | FALT, VK_RETURN, AppShell::kCommandToggleFullscreen},
    {FVIRTKEY, VK_SPACE, kCommandTool},
    {FVIRTKEY, VK_F1, kCommandHelp},
};

// The "Direct3D Settings" dialog, in dialog units of its 8-point font, controls in tab order.
using D = DeviceSettingsDialog;
// A drop-down list: the user can only pick from the items, never type.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// A static's & mnemonic moves focus to the next control in tab order, here the list after it.
// WS_GROUP on Windowed starts the radio group and WS_GROUP on the next label ends it, so the arrow
// keys move only between the two radio buttons.
const platform::DialogItem kSettingsItems[] = {
    {"BUTTON", "Adapter and device", -1, BS_GROUPBOX, 7, 5, 275, 46},
    {"STATIC", "Display &Adapter:", -1, SS_LEFT, 14, 18, 104, 8},
    {"COMBOBOX", "", D::kAdapterList, kList, 120, 16, 154, 12},
    {"STATIC", "Render &Device:", -1, SS_LEFT, 14, 34, 104, 8},
    {"COMBOBOX", "", D::kDeviceList, kList, 120, 32, 154, 12},
    {"BUTTON", "Display mode settings", -1, BS_GROUPBOX, 7, 56, 275, 96},
    {"BUTTON", "&Windowed", D::kWindowedRadio, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 16, 68, 120, 10},
    {"BUTTON", "&Fullscreen", D::kFullscreenRadio, BS_AUTORADIOBUTTON, 16, 81, 120, 10},
    {"STATIC", "Adapter F&ormat:", -1, SS_LEFT | WS_GROUP, 14, 98, 104, 8},
    {"COMBOBOX", "", D::kAdapterFormatList, kList, 120, 96, 154, 12},
    {"STATIC", "&Resolution:", -1, SS_LEFT, 14, 115, 104, 8},
    {"COMBOBOX", "", D::kResolutionList, kList, 120, 113, 154, 12},
    {"STATIC", "R&efresh Rate:", -1, SS_LEFT, 14, 132, 104, 8},
    {"COMBOBOX", "", D::kRefreshRateList, kList, 120, 130, 154, 12},
    {"BUTTON", "Device settings", -1, BS_GROUPBOX, 7, 157, 275, 118},
    {"STATIC", "&Back Buffer Format:", -1, SS_LEFT, 14, 170, 104, 8},
    {"COMBOBOX", "", D::kBackBufferList, kList, 120, 168, 154, 12},
    {"STATIC", "De&pth/Stencil Buffer Format:", -1, SS_LEFT, 14, 187, 104, 8},
    {"COMBOBOX", "", D::kDepthStencilList, kList, 120, 185, 154, 12},
    {"STATIC", "&Multisample Type:", -1, SS_LEFT, 14, 204, 104, 8},
    {"COMBOBOX", "", D::kMultisampleList, kList, 120, 202, 154, 12},
    {"STATIC", "Multisample &Quality:", -1, SS_LEFT, 14, 221, 104, 8},
    {"COMBOBOX", "", D::kMultisampleQualityList, kList, 120, 219, 154, 12},
    {"STATIC", "&Vertex Processing:", -1, SS_LEFT, 14, 238, 104, 8},
    {"COMBOBOX", "", D::kVertexProcessingList, kList, 120, 236, 154, 12},
    {"STATIC", "Present &Interval:", -1, SS_LEFT, 14, 255, 104, 8},
    {"COMBOBOX", "", D::kPresentIntervalList, kList, 120, 253, 154, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 176, 282, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 232, 282, 50, 14},
};

constexpr int kIconSize = 32;

// B, G, R, A bytes as one value.
constexpr uint32_t Bgra(int r, int g, int b, int a = 255)
{
    // Blue sits in the low byte and alpha in the high one: Bgra(24, 84, 150) gives 0xFF185496,
    // which stored little-endian reads B, G, R, A in memory.
    return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16
        | static_cast<uint32_t>(a) << 24;
}

// A fish swimming left over a round patch of water: an elliptic body, a forked tail and an eye.
std::vector<uint32_t> FishIcon()
{
    // Zero is fully transparent, so pixels outside the water circle stay see-through.
    std::vector<uint32_t> pixels(kIconSize * kIconSize, 0);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            uint32_t colour = 0;
            const float wx = px - 16.0f;
            const float wy = py - 16.0f;
            if (wx * wx + wy * wy <= 15.5f * 15.5f)
                colour = Bgra(24, 84, 150); // water
            // The body ellipse is centred at (14, 16) with half-axes 10 and 6, so it spans x 4 to
            // 24 and y 10 to 22.
            const float bx = (px - 14.0f) / 10.0f;
            const float by = (py - 16.0f) / 6.0f;
            const bool body = bx * bx + by * by <= 1.0f;
            const float tailX = px - 23.0f;
            // The tail widens from half-height 1 at x 23 to 6.4 at x 29. The lower bound cuts a
            // notch that grows with tailX: at tailX 4, rows nearer than 0.9 to the midline are
            // left out, which forks the tail.
            const bool tail = tailX >= 0.0f && tailX <= 6.0f && std::fabs(py - 16.0f) <= 1.0f + tailX * 0.9f
                && std::fabs(py - 16.0f) >= tailX * 0.35f - 0.5f;
            if (body || tail)
                colour = py < 16.0f - 2.0f * (1.0f - std::fabs(bx)) ? Bgra(255, 190, 60) : Bgra(245, 140, 30);
            const float ex = px - 8.5f;
            const float ey = py - 14.5f;
            // Painted last, so the eye covers body and water; its radius is the square root of 2,
            // about 1.4 pixels.
            if (ex * ex + ey * ey <= 2.0f)
                colour = Bgra(20, 20, 30);
            pixels[static_cast<size_t>(y) * kIconSize + x] = colour;
        }
    }
    return pixels;
}

// The icon's fish as an uncompressed 32-bit TGA, bottom row first.
std::vector<uint8_t> IconAsTga(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> tga(18, 0);
    // TGA image type 2 is uncompressed true colour. Width and height are two-byte little-endian
    // fields whose low byte alone holds 32.
    tga[2] = 2;
    tga[12] = kIconSize;
    tga[14] = kIconSize;
    tga[16] = 32;
    // The descriptor gives eight alpha bits with the origin bit clear, which is why rows are
    // written from the bottom up.
    tga[17] = 0x08;
    for (int y = kIconSize - 1; y >= 0; --y)
        for (int x = 0; x < kIconSize; ++x) {
            const uint32_t bgra = pixels[static_cast<size_t>(y) * kIconSize + x];
            // Low byte first, which gives the B, G, R, A order that TGA stores.
            for (int shift = 0; shift < 32; shift += 8)
                tga.push_back(static_cast<uint8_t>(bgra >> shift));
        }
    return tga;
}

} // namespace

void RegisterProgramResources()
{
    platform::RegisterAcceleratorTable(AppShell::kAcceleratorTable, kAccelerators,
        static_cast<int>(sizeof(kAccelerators) / sizeof(kAccelerators[0])));
    const std::vector<uint32_t> icon = FishIcon();
    platform::RegisterIconResource(AppShell::kIconResource, kIconSize, kIconSize, icon.data());
    // The GUI draws the same fish as its logo into the settings' layout.
    const std::vector<uint8_t> logo = IconAsTga(icon);
    platform::RegisterResource(RT_RCDATA, "Logo.tga", logo.data(), static_cast<DWORD>(logo.size()));
    const platform::DialogTemplate settings = {"Direct3D Settings", "MS Shell Dlg", 8, 289, 302,
        kSettingsItems, static_cast<int>(sizeof(kSettingsItems) / sizeof(kSettingsItems[0]))};
    platform::RegisterDialogTemplate(DeviceSettingsDialog::kTemplate, settings);
}
