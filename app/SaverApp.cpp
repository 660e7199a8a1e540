/*
 * Runs the screensaver's application hooks on top of AppShell. The constructor picks the subsystem
 * peers, scans the fish folder and installs the message-box hook. The device hooks then build and
 * tear down the scene, fonts, GUI skin and overlays in pairs: CreateDeviceObjects with
 * DestroyDeviceObjects, and ResetDeviceObjects with LoseDeviceObjects, so whatever a reset builds
 * a loss must release. Each frame, UpdateFrame advances the overlay, GUI and scene, and
 * RenderFrame draws the scene first and the flat layers over it. Window messages reach the scene
 * first, then a per-message switch, and most end in Tail, which offers them to the book button and
 * the framework.
 */
#include "app/SaverApp.h"

#include "app/ProgramEntry.h"
#include "app/SaverNames.h"
#include "aquarium/OrbitCamera.h"
#include "engine/render/ShellDevice.h"
#include "engine/render/TextureManager.h"
#include "services/AdapterEnumeration.h"
#include "services/BitmapFont.h"
#include "services/CursorSurface.h"
#include "services/FrameTimer.h"
#include "services/UserSetRecord.h"
#include "ui/app/ButtonBar.h"
#include "ui/toolkit/GuiDevice.h"

#include <string>

bool g_HelpVisible = false;
bool g_StatisticsVisible = false;
int g_MouseX = 0;
int g_MouseY = 0;
bool g_SystemCursorShown = false;
ID3DXFont* g_Font24 = nullptr;
ID3DXFont* g_Font36 = nullptr;
// Stays all zero until CreateDeviceObjects reads the device caps.
ShaderVersions g_ShaderVersions = {0, 0, 0, 0};

namespace {

// "Loading... please wait a moment."
const char kLoadingText[] = "読み込み中... しばらくお待ちください。";
// Used twice: AdjustWindowForMode loads it to shape the settings window, and ResetDeviceObjects
// loads it again to place the label panels.
const char kLayoutName[] = "Layout\\Layout";

constexpr float kPi = 3.14159265f;

// The scene's clear colour follows the phase-0 light colour, which the settings keep as a COLORREF
// (red in the low byte): the same colour, opaque, as 0xAARRGGBB.
D3DCOLOR OpaqueFromColorref(uint32_t colorref)
{
    // Worked example: COLORREF 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the
    // multiplications move red into bits 16 to 23 and green into bits 8 to 15, giving 0xFF996633.
    const uint32_t red = colorref & 0xFF;
    const uint32_t green = (colorref >> 8) & 0xFF;
    const uint32_t blue = (colorref >> 16) & 0xFF;
    return 0xFF000000u + red * 65536u + green * 256u + blue;
}

// Bold Arial at the given pixel height, with width 0 letting D3DX pick it and one mip level; the
// caller owns the created font and must Release it.
HRESULT CreateCaptionFont(IDirect3DDevice9* device, int height, ID3DXFont** font)
{
    return D3DXCreateFontA(device, height, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        DEFAULT_QUALITY, 0, "Arial", font);
}

} // namespace

// m_catalogue is declared before m_programPeers, so it is built before the built-in peers take its
// address. m_peers comes last and falls back to those peers when the caller passes null.
SaverApp::SaverApp(SaverPeers* peers) : m_programPeers(&m_catalogue), m_peers(peers ? peers : &m_programPeers)
{
    m_title = kSaverTitle;
    m_creationWidth = 640;
    m_creationHeight = 480;
    m_enumeration.usesDepthBuffer = true;
    m_startFullscreen = true;
    m_showCursorInFullscreen = true;

    // The device font is made here but gets no device objects until CreateDeviceObjects.
    m_deviceFont = std::make_unique<BitmapFont>("Arial", 12, BitmapFont::kBold);
    m_orbitCamera = std::make_unique<OrbitCamera>(true);
    GetCursorPos(&m_lastCursor);
    m_peers->ScanFishFolder();
    // The hook is installed for this thread only, so it sees message boxes raised during device
    // creation or later frames; the destructor removes it.
    m_modalHook = SetWindowsHookExA(WH_MSGFILTER, ModalExitHook, nullptr, GetCurrentThreadId());
}

SaverApp::~SaverApp()
{
    if (m_modalHook)
        UnhookWindowsHookEx(m_modalHook);
    // The scene keeps no way back to an application that is gone.
    m_peers->SceneSetStageCallback(nullptr);
    // A run that never reached its clean-up (a failed start) still lets go of what it made.
    ReleaseOverlayQuads();
    // Clears g_Font24 and g_Font36, so a later DestroyDeviceObjects or a second call finds nothing
    // left to release.
    ReleaseFonts();
    ReleaseInputDevices();
}

bool SaverApp::SceneShown() const
{
    // Preview and the full saver run both draw the aquarium; only the settings window leaves it
    // out, and every scene call in this file is guarded by this test.
    return g_SaverMode != SaverMode::Configure;
}

HRESULT SaverApp::Create(HINSTANCE instance)
{
    const HRESULT hr = AppShell::Create(instance);
    // Read again once the window shows: before it there may be no display to ask, and the window
    // appearing under the pointer must not count as a move.
    if (SUCCEEDED(hr))
        GetCursorPos(&m_lastCursor);
    return hr;
}

// ---- hooks

HRESULT SaverApp::AdjustWindowForMode()
{
    m_peers->PublishGuiWindow(m_mainWindow, g_Instance);
    // The music panel's file dialogs run in a window; afterwards the saver goes back to full
    // screen. Only a real change of mode switches.
    m_peers->PublishFullscreenSwitch([this](bool fullscreen) {
        // The callback asks for a mode and toggles only when the current state differs: with
        // fullscreen requested while windowed, IsWindowed() is true and equals the request, so it
        // toggles; asking for the mode already held does nothing.
        if (IsWindowed() == fullscreen)
            ToggleFullscreen();
    });
    if (g_SaverMode == SaverMode::Configure) {
        m_peers->LoadGuiInfoTable();
        m_peers->SetGuiOwnWindow(true);
        m_peers->LoadLayout(true, kLayoutName, true);
        // The layout gave the window its size, shape and place in the middle of the screen: the
        // framework keeps that window (and its client area for the back buffer) rather than the
        // creation size it started with.
        if (m_mainWindow) {
            GetWindowRect(m_mainWindow, &m_windowBounds);
            GetClientRect(m_mainWindow, &m_clientRect);
        }
        // Direct3D draws into the settings window's "3DView" child.
        if (HWND view = m_peers->GuiChildView())
            m_deviceWindow = view;
    }
    // The framework's own adjustment runs last, so it works from the bounds and device window
    // chosen above.
    return AppShell::AdjustWindowForMode();
}

HRESULT SaverApp::AcceptDevice(const D3DCAPS9& caps, DWORD behaviorFlags, D3DFORMAT)
{
    // Pure devices are refused outright.
    if (behaviorFlags & D3DCREATE_PUREDEVICE)
        return E_FAIL;
    // A non-HAL device, or a HAL device with vertex shaders below 1.1, is accepted only with
    // software vertex processing. A HAL device with vs 1.1 or better needs hardware or mixed
    // processing: with software processing alone it returns E_FAIL.
    if (caps.DeviceType != D3DDEVTYPE_HAL || caps.VertexShaderVersion < D3DVS_VERSION(1, 1))
        return (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? S_OK : E_FAIL;
    return (behaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING))
        ? S_OK
        : E_FAIL;
}

void SaverApp::Pause(bool pause)
{
    // Zeroes the per-device input blocks before the framework pauses or resumes, so no stale input
    // carries across the pause.
    ClearInputBlocks();
    AppShell::Pause(pause);
}

HRESULT SaverApp::InitOnce()
{
    // Sent, not posted: with m_loading still true, HandleMessage paints the loading text at once,
    // before the slow device and playlist work below.
    SendMessageA(m_mainWindow, WM_PAINT, 0, 0);
    // The saver runs without its input devices when they cannot be had.
    CreateInputDevices(m_mainWindow);
    m_loading = false;
    // Preview runs without music: no playlist is read and nothing plays.
    if (g_SaverMode != SaverMode::Preview) {
        const std::string list = std::string(g_DataFolder.Text()) + "Musics.txt";
        m_peers->PlaylistInit(m_mainWindow, list.c_str());
        // Posted, so the first title starts from the message loop once InitOnce has returned.
        PostMessageA(m_mainWindow, kMessagePlayNext, 0, 0);
    }
    return S_OK;
}

HRESULT SaverApp::CreateDeviceObjects()
{
    // The device is published to the shell and the globals first, since the skin, texture manager
    // and catalogue below reach it through them.
    g_PublishedDevice = m_device;
    SetShellDevice(m_device);
    D3DCAPS9 caps = {};
    m_device->GetDeviceCaps(&caps);
    // The D3DSHADER_VERSION macros split the packed caps fields, e.g. a pixel shader version of
    // 2.0 gives major 2 and minor 0.
    g_ShaderVersions.pixelMajor = static_cast<uint8_t>(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion));
    g_ShaderVersions.pixelMinor = static_cast<uint8_t>(D3DSHADER_VERSION_MINOR(caps.PixelShaderVersion));
    g_ShaderVersions.vertexMajor = static_cast<uint8_t>(D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion));
    g_ShaderVersions.vertexMinor = static_cast<uint8_t>(D3DSHADER_VERSION_MINOR(caps.VertexShaderVersion));

    AdapterEnumeration& adapters = AdapterEnumeration::Instance();
    adapters.Enumerate(m_direct3D, 0, nullptr);
    adapters.chosenDeviceType = D3DDEVTYPE_HAL;
    adapters.SelectCombination(true);

    g_GuiDevice = m_device;
    g_TextureManager.ProbeDevice();
    m_peers->LoadSkin();

    m_peers->CatalogueCreateDevice(m_backBufferDesc);
    m_peers->SceneSetFishList(m_peers->CatalogueTankIds(), FishCatalogue::kSlotCount, 0, true);
    // Bit 0x1 clear turns single-species mode on. Bit 0x2 replaces the catalogue's list with the
    // saved tank ids and selected id. Neither bit is read in the settings window.
    const uint32_t catalogueOptions = g_UserSet->catalogueOptions;
    if (SceneShown()) {
        m_peers->SceneSetSingleSpeciesMode(!(catalogueOptions & 0x1));
        if (catalogueOptions & 0x2)
            m_peers->SceneSetFishList(
                g_UserSet->tankIds, FishCatalogue::kSlotCount, g_UserSet->selectedId, false);
    }
    m_peers->RestoreTank();

    m_peers->SceneSetFreeRoam(true);
    m_peers->SceneSetAutoSwitchFish((g_UserSet->flags1 & UserSetRecord::kFlagSwitchFishAfterInterval) != 0);
    m_peers->SetToolCursor(SceneShown() ? 3 : 0);
    const float followInterval = static_cast<float>(g_UserSet->followInterval);
    m_peers->SceneSetFollowInterval(followInterval);
    g_SystemCursorShown = !(g_UserSet->flags1 & UserSetRecord::kFlagHideSystemCursor);
    m_peers->ShowSystemCursor(g_SystemCursorShown);
    m_peers->SceneSetStageCallback([this](int stage) { ShowHint(stage); });
    m_peers->SceneSetFollowInterval(followInterval);
    m_peers->RepaintOverlay();
    m_peers->UpdateFishCountText();
    m_peers->SceneSetSoundEnabled((g_UserSet->flags1 & UserSetRecord::kFlagSoundOn) != 0);

    // Each font is checked in turn and the first failure is returned. If the 24-point font was
    // made before the 36-point one failed, it stays in g_Font24 until ReleaseFonts.
    HRESULT hr = m_deviceFont->CreateDeviceObjects(m_device);
    if (FAILED(hr))
        return hr;
    hr = CreateCaptionFont(m_device, 24, &g_Font24);
    if (FAILED(hr))
        return hr;
    return CreateCaptionFont(m_device, 36, &g_Font36);
}

HRESULT SaverApp::ResetDeviceObjects()
{
    // Read from the settings at every reset, so a colour changed since the last reset takes effect
    // on the next device reset.
    m_peers->SceneSetWaterColour(OpaqueFromColorref(g_UserSet->light.mainColours[0]));

    // The overlay quads are rebuilt here and released in LoseDeviceObjects.
    HRESULT hr = BuildOverlayQuads();
    if (FAILED(hr))
        return hr;
    hr = m_deviceFont->ResetDeviceObjects();
    if (FAILED(hr))
        return hr;
    // Runs before the scene's own reset, which can then override the fixed-function defaults.
    SetFixedFunctionState();
    if (SceneShown())
        m_peers->SceneResetDevice(m_device, m_backBufferDesc);
    m_peers->OverlayResize(
        static_cast<int>(m_backBufferDesc.Width), static_cast<int>(m_backBufferDesc.Height));

    // Each font is reset only when it exists, so a device without caption fonts still resets.
    if (g_Font24 && FAILED(hr = g_Font24->OnResetDevice()))
        return hr;
    if (g_Font36 && FAILED(hr = g_Font36->OnResetDevice()))
        return hr;
    m_peers->EnableLight();

    // The labels whose texts the help page and the hints show; each reset makes them anew.
    m_helpLabels = std::make_unique<ButtonBar>(6101, 14);
    m_hintLabels = std::make_unique<ButtonBar>(6201, 9);
    // Loads the layout again without its own window, so PanelRect below returns the panel from
    // that layout.
    m_peers->LoadLayout(false, kLayoutName, false);
    const RECT panel = m_peers->PanelRect();
    m_helpLabels->Create(panel.left, panel.top, panel.right, panel.bottom);
    m_hintLabels->Create(panel.left, panel.top, panel.right, panel.bottom);

    if (g_SaverMode == SaverMode::Configure)
        m_peers->UpdateCursorShape(false);
    return S_OK;
}

void SaverApp::SetFixedFunctionState()
{
    IDirect3DDevice9* device = m_device;
    D3DMATERIAL9 material = {};
    material.Diffuse = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // A dim grey ambient term, added to the single directional light set below.
    device->SetRenderState(D3DRS_AMBIENT, 0x000F0F0F);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);

    // The orbit camera looks at the origin from 300 units in front.
    m_orbitCamera->LookAt(Vector3(0.0f, 0.0f, -300.0f), Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    device->SetTransform(D3DTS_VIEW, &m_orbitCamera->GetView());
    // Guarded against a zero-height back buffer, which falls back to 1.0; 640x480 gives 1.333.
    const float aspect = m_backBufferDesc.Height
        ? static_cast<float>(m_backBufferDesc.Width) / static_cast<float>(m_backBufferDesc.Height)
        : 1.0f;
    // The camera keeps the same 45-degree field of view and aspect as the projection below, so its
    // mouse handling matches what is drawn.
    m_orbitCamera->SetFieldOfView(kPi / 4.0f);
    m_orbitCamera->SetAspect(aspect);
    D3DXMATRIX projection;
    // The near plane is 0.1 and the far plane 3000, so anything beyond 3000 units is clipped.
    D3DXMatrixPerspectiveFovLH(&projection, kPi / 4.0f, aspect, 0.1f, 3000.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse.r = light.Diffuse.g = light.Diffuse.b = 1.0f;
    // Normalised to about (0.577, 0.577, 0.577). Direct3D ignores the position and range of a
    // directional light.
    D3DXVECTOR3 direction(1.0f, 1.0f, 1.0f);
    D3DXVec3Normalize(&direction, &direction);
    light.Direction = direction;
    light.Position = D3DVECTOR {1.0f, 1.0f, 1.0f};
    light.Range = 1000.0f;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

HRESULT SaverApp::UpdateFrame()
{
    m_peers->OverlayTick(m_elapsed);
    m_peers->GuiUpdateFrame(m_elapsed);
    if (SceneShown()) {
        // m_firstUpdate is cleared first, so only the first scene update installs the hint
        // callback here.
        if (m_firstUpdate) {
            m_firstUpdate = false;
            m_peers->SceneSetStageCallback([this](int stage) { ShowHint(stage); });
        }
        m_peers->SceneUpdate();
    }
    // A pending display change is applied with the application paused, and the flag is cleared
    // only after the switch.
    if (g_DisplayChangePending) {
        Pause(true);
        ApplyDisplaySettings();
        Pause(false);
        g_DisplayChangePending = false;
    }
    g_FrameTimer.Tick(m_elapsed);
    return S_OK;
}

HRESULT SaverApp::RenderFrame()
{
    IDirect3DDevice9* device = m_device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x005555FF, 1.0f, 0);
    // When BeginScene fails, the frame is skipped but S_OK is returned, so the framework keeps
    // running.
    if (FAILED(device->BeginScene()))
        return S_OK;
    if (SceneShown())
        m_peers->SceneRender(device);

    // The GUI and the overlays are flat layers: no depth test or write, no fog or lighting, and
    // alpha blending on.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The wire frame (W) is the scene's alone: the GUI, the overlays and the texts stay solid.
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);

    m_peers->GuiRender();
    DrawOverlays();

    // The states are put back to what the scene expects at the start of the next frame. The
    // statistics and caption are drawn after the restore and set up their own states.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);

    if (g_StatisticsVisible)
        DrawStatistics();
    DrawSpeciesCaption();
    device->EndScene();
    return S_OK;
}

HRESULT SaverApp::LoseDeviceObjects()
{
    // The scene's resources are released first, then the fonts lose their device resources (to be
    // recreated in ResetDeviceObjects), then the overlay quads go.
    if (SceneShown())
        m_peers->SceneLoseDevice();
    if (m_deviceFont)
        m_deviceFont->LoseDeviceObjects();
    if (g_Font24)
        g_Font24->OnLostDevice();
    if (g_Font36)
        g_Font36->OnLostDevice();
    ReleaseOverlayQuads();
    return S_OK;
}

HRESULT SaverApp::DestroyDeviceObjects()
{
    // Textures and skin are released while the device is still published. The published pointers
    // are cleared last, once nothing left needs them.
    g_TextureManager.ReleaseAll();
    m_peers->ReleaseSkin();
    g_GuiDevice = nullptr;
    if (SceneShown())
        m_peers->SceneDestroyDevice();
    if (m_deviceFont)
        m_deviceFont->DeleteDeviceObjects();
    ReleaseFonts();
    SetShellDevice(nullptr);
    g_PublishedDevice = nullptr;
    return S_OK;
}

void SaverApp::ReleaseFonts()
{
    if (g_Font24) {
        g_Font24->Release();
        g_Font24 = nullptr;
    }
    if (g_Font36) {
        g_Font36->Release();
        g_Font36 = nullptr;
    }
}

HRESULT SaverApp::Shutdown()
{
    // Preview skips the music steps: it never started a playlist.
    m_parentWindow = nullptr;
    m_peers->ReleaseSurface();
    if (g_SaverMode != SaverMode::Preview) {
        m_peers->SavePlaylistIfModified();
        m_peers->StoreResumePoint();
        m_peers->RewindPlayer();
    }
    // Saved after the music state, so the playlist index stored by kMessageGraphEvent is included.
    const std::string settings = std::string(g_DataFolder.Text()) + "UserSet";
    SaveUserSettings(settings.c_str());
    m_deviceFont.reset();
    ReleaseInputDevices();
    m_peers->SceneSetSoundEnabled(false);
    return S_OK;
}

// ---- the message road

void SaverApp::PaintLoadingMessage(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    RECT client = {};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // DT_VCENTER only takes effect together with DT_SINGLELINE.
    DrawTextA(dc, kLoadingText, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ReleaseDC(window, dc);
}

void SaverApp::CheckExitOnMouseMove()
{
    POINT cursor = {};
    GetCursorPos(&cursor);
    // Only messages that find the cursor away from m_lastCursor count. Clicks without motion, or a
    // move already recorded, do nothing here.
    if (cursor.x == m_lastCursor.x && cursor.y == m_lastCursor.y)
        return;
    // Applies only to the "s" mode switch with the close-on-move flag set; otherwise motion is
    // ignored and not counted.
    if (g_ModeText != "s" || !(g_UserSet->flags1 & UserSetRecord::kFlagCloseOnMouseMove))
        return;
    // The count must exceed kMouseMovesBeforeExit: with 10, the eleventh message that finds the
    // cursor moved posts WM_CLOSE.
    if (++m_mouseMoveCount > kMouseMovesBeforeExit && m_mainWindow)
        PostMessageA(m_mainWindow, WM_CLOSE, 0, 0);
}

void SaverApp::OnToolModeCommand()
{
    // Toggles between the tool menu's two states, keyed on g_SettingsWindowFlag.
    if (g_SettingsWindowFlag) {
        g_SettingsWindowFlag = false;
        m_peers->RunMenuAction(9022);
        const bool freeRoam = m_peers->SceneFreeRoam();
        m_peers->SetToolCursor(freeRoam ? 3 : 0);
        m_peers->UpdateCursorShape(false);
        // Outside free roam, the tool menu is toggled at the last recorded cursor position.
        if (!freeRoam)
            m_peers->ToggleToolMenu(m_lastCursor.x, m_lastCursor.y);
        m_peers->ReopenToolMenu(false);
    } else {
        g_SettingsWindowFlag = true;
        // Centres the menu on the back buffer, e.g. (320, 240) for 640x480.
        m_peers->PlaceToolMenuCentre(
            static_cast<int>(m_backBufferDesc.Width / 2), static_cast<int>(m_backBufferDesc.Height / 2));
        m_peers->RunMenuAction(2);
        m_peers->SetToolCursor(0);
        m_peers->UpdateCursorShape(false);
    }
}

LRESULT SaverApp::Tail(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool helpTest)
{
    // The book button sees the message only when nothing else owns the pointer: no open help page
    // (when helpTest is set), no overlay capture, no popup menu and no running hint. The framework
    // sees it in every case.
    if (!(helpTest && g_HelpVisible) && !m_peers->OverlayHoldsMouse() && !m_peers->IsPopupMenuOpen()
        && m_hintTime <= 0.0f)
        HandleBookButton(message, wParam, lParam);
    return AppShell::HandleMessage(window, message, wParam, lParam);
}

bool SaverApp::IsTyping(const MSG& msg)
{
    // The same test that HandleMessage uses to keep typed keys from the scene.
    return msg.message == WM_KEYDOWN && m_peers->TextFieldTakesKey(msg.wParam);
}

LRESULT SaverApp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keys typed into a text field are the field's alone: the scene's keys (W, D) never see them.
    // Their releases still reach the scene, so it never keeps a key down that is up.
    const bool typing = message == WM_KEYDOWN && m_peers->TextFieldTakesKey(wParam);
    // The scene sees each message first, unless a popup menu, the overlay or a text field holds
    // the input.
    if (!m_peers->IsPopupMenuOpen() && !m_peers->OverlayHoldsMouse() && !typing)
        m_peers->SceneHandleMessage(window, message, wParam, lParam);

    // Paints the loading text only until InitOnce clears m_loading.
    if (message == WM_PAINT && m_loading)
        PaintLoadingMessage(window);

    if (!m_device) {
        // The way out stays open without a device (one that could not be made again after a
        // switch): the close reaches the framework, so the window goes and the clean-up runs.
        const bool exitCommand = message == WM_COMMAND && LOWORD(wParam) == kCommandExit;
        if (message == WM_CLOSE || message == WM_DESTROY || exitCommand)
            return AppShell::HandleMessage(window, message, wParam, lParam);
        // Every other message bypasses the saver's handling while there is no device, since the
        // cases below dereference m_device.
        return DefWindowProcA(window, message, wParam, lParam);
    }

    switch (message) {
    case WM_ERASEBKGND:
        if (g_SaverMode == SaverMode::Configure)
            m_peers->PaintWindow(reinterpret_cast<HDC>(wParam));
        break;

    case WM_ACTIVATEAPP:
    case WM_INPUTLANGCHANGE:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_SETCONTEXT:
        m_peers->RouteKeyMessage(window, message, wParam, lParam);
        break;

    // Returning 0 keeps these IME messages from both the book button and the framework.
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_NOTIFY:
        m_peers->RouteKeyMessage(window, message, wParam, lParam);
        return 0;

    case WM_KEYDOWN: {
        // Keys the GUI used (typing in its text fields) are not also scene commands.
        const bool used = m_peers->RouteKeyMessage(window, message, wParam, lParam);
        if (wParam == VK_ESCAPE) {
            // Through the window's close, so the final clean-up saves the settings and the list.
            PostMessageA(window, WM_CLOSE, 0, 0);
        } else if (!used && !typing) {
            if (wParam == VK_TAB) {
                m_peers->SceneFollowNextFish();
            } else if (wParam == 'F') {
                // Food needs the scene's device (there is none while only the GUI is shown).
                if (m_peers->SceneHasDevice())
                    m_peers->SceneDropFood();
            } else if (wParam == 'T') {
                g_StatisticsVisible = !g_StatisticsVisible;
            }
        }
        break;
    }

    case WM_SETCURSOR:
        // Clearing the system cursor leaves the device cursor as the only pointer. Returning TRUE
        // stops default processing from setting it again.
        SetCursor(nullptr);
        m_device->ShowCursor(TRUE);
        return TRUE;

    case WM_COMMAND:
        // While the caption overlay is active, commands skip the switch but still reach Tail with
        // the help test.
        if (m_peers->CaptionOverlayActive())
            break;
        switch (LOWORD(wParam)) {
        // The settings-dialog command ends here and never reaches the framework.
        case kCommandSettingsDialog:
            g_HelpVisible = false;
            return 0;
        case kCommandHideHelp:
            g_HelpVisible = false;
            return Tail(window, message, wParam, lParam, false);
        case kCommandToolMode:
            OnToolModeCommand();
            g_HelpVisible = false;
            return Tail(window, message, wParam, lParam, false);
        case kCommandHelp:
            // Falls through to Tail with helpTest set, so a help page that has just opened keeps
            // the book button from this command.
            g_HelpVisible = !g_HelpVisible;
            break;
        }
        break;

    case WM_SYSCOMMAND:
        // The low four bits of wParam are used by the system, hence the mask. When refusing is not
        // configured, DefWindowProc lets the monitor power down; otherwise the command continues
        // to Tail.
        if ((wParam & 0xFFF0) == SC_MONITORPOWER
            && !(g_UserSet->flags1 & UserSetRecord::kFlagRefuseMonitorPowerOff))
            return DefWindowProcA(window, message, wParam, lParam);
        break;

    case WM_MOUSEMOVE:
        // Checked before m_lastCursor is updated below, so the test compares against the previous
        // position.
        CheckExitOnMouseMove();
        if (m_orbitCamera->HandleMouse(wParam, lParam))
            m_device->SetTransform(D3DTS_VIEW, &m_orbitCamera->GetView());
        GetCursorPos(&m_lastCursor);
        // The signed macros keep negative coordinates, which can occur on multi-monitor layouts.
        g_MouseX = GET_X_LPARAM(lParam);
        g_MouseY = GET_Y_LPARAM(lParam);
        m_peers->RouteMouseMessage(window, message, wParam, lParam);
        break;

    case WM_LBUTTONDOWN:
        m_peers->RouteMouseMessage(window, message, wParam, lParam);
        CheckExitOnMouseMove();
        g_HelpVisible = false;
        return Tail(window, message, wParam, lParam, false);

    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        m_peers->RouteMouseMessage(window, message, wParam, lParam);
        CheckExitOnMouseMove();
        break;

    case WM_RBUTTONDOWN:
        if (m_peers->CaptionOverlayActive())
            break;
        m_peers->RouteMouseMessage(window, message, wParam, lParam);
        CheckExitOnMouseMove();
        g_HelpVisible = false;
        // The click point is kept in client coordinates for the handlers that run on the right
        // click.
        g_RightClickPoint = POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return Tail(window, message, wParam, lParam, false);

    case kMessageGraphEvent:
        m_peers->HandleGraphEvents();
        // Copied into the settings after each event, so the saved settings resume at the current
        // title.
        g_UserSet->playlistIndex = m_peers->PlaylistCurrentIndex();
        return 0;

    case kMessagePlayNext:
        m_peers->PlayNext();
        m_peers->SyncMusicPanel();
        return 0;
    }
    return Tail(window, message, wParam, lParam, true);
}
