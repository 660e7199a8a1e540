/*
 * Builds a test bed around the overlay and takes it down again. The constructor saves the working
 * folder and the GUI scene, and then replaces them. It also sets the saver mode and the settings
 * sources, scans and loads the fish catalogue, and makes the root. The destructor undoes these
 * steps in turn. MakeDevice and ShowPanels are optional later steps, and the destructor releases a
 * device only when one exists. RecordingScene keeps each GUI call as a line of text that Calls and
 * Last filter by prefix. The mouse helpers pack points into window messages for the root.
 */
#include "tests/support/OverlayBed.h"

#include "app/ProgramEntry.h"
#include "engine/render/ShellDevice.h"
#include "engine/render/TextureManager.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "services/CursorSurface.h"
#include "services/UserSetRecord.h"
#include "tests/support/OffscreenDevice.h"
#include "ui/toolkit/GuiDevice.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tmtest {

// Writes the ids comma-separated, then the count, the species and an optional flag. For example,
// ids {3,5}, count 2, species 3 and setPresent true give "fish-list 3,5 2 3 present". A count of 0
// leaves two spaces after the prefix.
void RecordingScene::SetFishList(const int32_t* ids, int count, int species, bool setPresent)
{
    std::string text = "fish-list ";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(ids[i]);
    Note(text + " " + std::to_string(count) + " " + std::to_string(species) + (setPresent ? " present" : ""));
}

void RecordingScene::SetWaterColour(D3DCOLOR colour)
{
    char text[32];
    // %08X pads to eight hex digits, so 0xFF00 is noted as "water 0000FF00".
    std::snprintf(text, sizeof(text), "water %08X", colour);
    Note(text);
}

std::vector<std::string> RecordingScene::Calls(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

std::string RecordingScene::Last(const std::string& prefix) const
{
    const std::vector<std::string> found = Calls(prefix);
    // Gives an empty string when nothing matched, so a test can compare the result without
    // checking for a match first.
    return found.empty() ? std::string() : found.back();
}

std::string OverlayBed::InstallFolder()
{
    const char* build = std::getenv("TM_BUILD_DIR");
    // Without the variable, the relative "install" is resolved against whatever the current folder
    // is when it is used.
    return build ? std::string(build) + "/install" : std::string("install");
}

// The previous scene is taken from g_GuiScene before the body points the global at this bed's
// recorder.
OverlayBed::OverlayBed() : m_previousScene(g_GuiScene)
{
    m_previousFolder = std::filesystem::current_path();
    // The folder changes before anything loads, so the relative paths used below and in ShowPanels
    // resolve inside the install folder.
    std::filesystem::current_path(InstallFolder());
    g_InstallFolder.Set("");
    g_GuiScene = &scene;
    g_SaverMode = SaverMode::Test;
    catalogue.ScanFishFolder(nullptr);
    // The defaults' tank is the catalogue's first species, as the program connects it.
    UserSetSources sources;
    // The lambda captures this. It stays registered until the destructor clears the sources, which
    // is one reason the bed cannot be copied.
    sources.tankIds = [this](int32_t ids[UserSetRecord::kTankSlots]) {
        const int32_t* tank = catalogue.GetTankIds();
        std::copy(tank, tank + UserSetRecord::kTankSlots, ids);
    };
    SetUserSetSources(sources);
    g_UserSet->Reset();
    catalogue.LoadEntryFiles();
    catalogue.RestoreTank();
    root = std::make_unique<OverlayRoot>();
}

OverlayBed::~OverlayBed()
{
    // Focus, popup and hot pointers are cleared before the root goes, so no global is left
    // pointing into destroyed widgets.
    SetFocusWidget(nullptr);
    SetPopupContainer(nullptr);
    g_HotWidget = nullptr;
    if (device)
        root->ReleaseSkin();
    root.reset();
    if (device) {
        // Textures are released and every published pointer is cleared before the device itself is
        // released.
        g_TextureManager.ReleaseAll();
        g_GuiDevice = nullptr;
        g_PublishedDevice = nullptr;
        SetShellDevice(nullptr);
        device->Release();
        m_direct3D->Release();
        platform::d3d9::UseNullRenderer(false);
    }
    g_GuiScene = m_previousScene;
    SetUserSetSources(UserSetSources());
    g_SaverMode = SaverMode::Run;
    std::filesystem::current_path(m_previousFolder);
}

void OverlayBed::MakeDevice(int width, int height)
{
    platform::d3d9::UseNullRenderer(true);
    m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params = OffscreenParameters(UINT(width), UINT(height));
    // On failure, nothing is published and the GUI sees no device.
    if (!m_direct3D || FAILED(CreateOffscreenDevice(m_direct3D, &params, &device)))
        return;
    g_GuiDevice = device;
    g_PublishedDevice = device;
    SetShellDevice(device);
    g_TextureManager.ProbeDevice();
}

void OverlayBed::ShowPanels(int width, int height)
{
    root->LoadSkin();
    root->LoadLayout(false, "Layout\\Layout", false);
    // The point given is the centre. For 800 x 600 that is (400, 300).
    root->ShowAt(width / 2, height / 2, width, height);
    root->Repaint();
}

void OverlayBed::Move(int x, int y, bool held)
{
    // MAKELPARAM puts x in the low word and y in the high word. With held set, MK_LBUTTON reports
    // a drag.
    root->RouteMouse(WM_MOUSEMOVE, held ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void OverlayBed::Down(int x, int y)
{
    root->RouteMouse(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void OverlayBed::Up(int x, int y)
{
    root->RouteMouse(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void OverlayBed::Click(int x, int y)
{
    // The move comes before the press, as with a real pointer, so the widget under the point sees
    // the pointer arrive first.
    Move(x, y);
    Down(x, y);
    Up(x, y);
}

POINT OverlayBed::CentreOf(const Widget& widget) const
{
    POINT origin {0, 0};
    widget.GetSurface(origin);
    // Adds the tile panel's position, the surface origin that GetSurface fills in, and the rect's
    // midpoint. For example, a panel at (100,50), an origin at (10,20) and a rect of 0..40 by
    // 0..20 give (130,80).
    return POINT {root->tilePanel.positionX + origin.x + (widget.rect.left + widget.rect.right) / 2,
        root->tilePanel.positionY + origin.y + (widget.rect.top + widget.rect.bottom) / 2};
}

void OverlayBed::ClickWidget(const Widget& widget)
{
    const POINT p = CentreOf(widget);
    Click(p.x, p.y);
}

} // namespace tmtest
