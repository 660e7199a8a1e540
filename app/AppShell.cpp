/*
 * Runs a Direct3D 9 windowed or full-screen application. Create registers the window class, makes
 * or reuses the main window, enumerates adapters, picks the first settings and creates the device;
 * Run then pumps messages and draws frames through FrameStep until WM_QUIT. One global pointer
 * sends the window procedure to the most recently constructed object, and HandleMessage turns
 * size, menu, command and destroy messages into pauses, device resets, mode switches and teardown.
 * The m_objectsCreated and m_objectsReset flags keep the create/destroy and reset/lose steps
 * paired. A pause counter gates both drawing and the application timer, and ReportError shows
 * message boxes, closing the window after the first fatal one.
 */
#include "app/AppShell.h"

#include "app/DeviceSettingsDialog.h"
#include "app/FormatName.h"
#include "app/ProgramEntry.h"
#include "app/SaverNames.h"
#include "platform/d3d9/RendererTrouble.h"
#include "services/AppTimer.h"
#include "services/CursorSurface.h"
#include "services/UserSetRecord.h"
#include "ui/app/GuiRoot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The object the window procedure serves.
AppShell* g_application = nullptr;

// Full-screen windows lose their caption and borders: a visible popup that keeps only the system
// menu.
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU; // 0x90080000

// Appended to the text of every fatal error, by ReportError and by ReleaseDevice.
const char kFatalSuffix[] = "\n\nThis sample will now exit.";
// Appended when a failed HAL device makes CreateDevice retry with new windowed settings.
const char kSwitchingSuffix[]
    = "\n\nSwitching to the reference rasterizer,\na software device that implements "
      "the entire\nDirect3D feature set, but runs very slowly.";

// Maps an error code to the text shown to the user; any code that is not listed gets the generic
// message at the end.
const char* ErrorText(HRESULT code)
{
    switch (static_cast<DWORD>(code)) {
    case 0x82000001:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is "
               "correctly installed on your\nsystem.  Also make sure that this program\nwas compiled with "
               "header "
               "files that match\nthe installed DirectX DLLs.";
    case 0x82000003:
        return "Could not find any compatible Direct3D\ndevices.";
    case 0x82000004:
        return "This sample cannot run in a desktop\nwindow with the current display settings.\nPlease "
               "change "
               "your desktop settings to a\n16- or 32-bit display mode and re-run this\nsample.";
    case 0x82000005:
        return "No hardware-accelerated Direct3D devices\nwere found.";
    case 0x82000006:
        return "This sample requires functionality that is\nnot available on your Direct3D "
               "hardware\naccelerator.";
    case 0x82000007:
        return "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is "
               "running to see a\nlist of available devices and modes.";
    case 0x82000008:
        return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop "
               "display "
               "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
    case 0x82000009:
        return "This sample requires functionality that is\nnot available on your Direct3D "
               "hardware\naccelerator "
               "with the current desktop display\nsettings.\nPress F2 while the app is running to see "
               "a\nlist of "
               "available devices and modes.";
    case 0x8200000A:
        return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case 0x8200000B:
    case 0x80070002:
        return "Could not load required media.";
    case 0x8200000C:
        return "Could not reset the Direct3D device.";
    case 0x8200000D:
        return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but "
               "your\ncomputer "
               "only has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to "
               "get the "
               "full\nreference device.\n";
    case 0x8007000E:
        return "Not enough memory.";
    case 0x8876017C:
        return "Not enough video memory.";
    default:
        return "Generic application error. Enable\ndebug output for detailed information.";
    }
}

// Turns a vertex processing kind into CreateDevice behaviour flags. Pure hardware adds
// D3DCREATE_PUREDEVICE to hardware processing, and a value outside the four kinds gives 0.
DWORD BehaviorFlagsOf(VertexProcessingKind kind)
{
    switch (kind) {
    case SoftwareVertexProcessing:
        return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    case MixedVertexProcessing:
        return D3DCREATE_MIXED_VERTEXPROCESSING;
    case HardwareVertexProcessing:
        return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    case PureHardwareVertexProcessing:
        return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    }
    return 0;
}

// Gives zero or a negative value for an empty or inverted rectangle, so callers check the result
// before using it.
int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

AppShell::AppShell()
{
    // Starting at 1 keeps the object inactive, with its timer stopped, until Create ends with
    // Pause(false).
    m_pauseCount = 1;
    // The window procedure reaches whichever object was constructed last.
    g_application = this;
}

AppShell::~AppShell()
{
    // Releases whatever is still held if the window was never destroyed. The global is cleared
    // only when it still points here.
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
    if (m_direct3D) {
        m_direct3D->Release();
        m_direct3D = nullptr;
    }
    if (g_application == this)
        g_application = nullptr;
}

void AppShell::SetStartWindow(DWORD style, HWND parent, const RECT& clientRect, bool forceWindowed)
{
    m_windowStyle = style;
    m_parentWindow = parent;
    m_clientRect = clientRect;
    // Passing true clears a full-screen start; false leaves m_startFullscreen as it was.
    if (forceWindowed)
        m_startFullscreen = false;
}

LRESULT CALLBACK AppShell::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive while no object is registered go to the default procedure.
    if (!g_application)
        return DefWindowProcA(window, message, wParam, lParam);
    return g_application->HandleMessage(window, message, wParam, lParam);
}

// ---- creation

HRESULT AppShell::Create(HINSTANCE instance)
{
    m_instance = instance;
    // An existing main window is reused; only when there is none is the class registered and a
    // window made.
    if (!m_mainWindow) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconA(instance, MAKEINTRESOURCE(kIconResource));
        wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCE(kIconResource), IMAGE_ICON,
            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kSaverWindowClass;
        // A class left from an earlier application object of this process serves as well.
        RegisterClassExA(&wc);

        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        int x = m_clientRect.left;
        int y = m_clientRect.top;
        int width = Width(m_clientRect);
        int height = Height(m_clientRect);
        // An empty client rectangle (both sides under 1) means the creation size, centred: on a
        // 1920x1080 screen, a 640x480 window lands at (640, 300).
        if (width < 1 && height < 1) {
            width = m_creationWidth;
            height = m_creationHeight;
            x = (screenWidth - width) / 2;
            y = (screenHeight - height) / 2;
        }
        // The size is then clamped to the screen; a zero metric leaves it unclamped.
        if (screenWidth > 0 && width > screenWidth)
            width = screenWidth;
        if (screenHeight > 0 && height > screenHeight)
            height = screenHeight;
        m_mainWindow = CreateWindowExA(0, kSaverWindowClass, m_title, m_windowStyle, x, y, width, height,
            m_parentWindow, nullptr, instance, nullptr);
        // Without a window there is nothing to draw into: stop here, as for any other fatal failure.
        if (!m_mainWindow)
            return ReportError(E_FAIL, ErrorFatal);
    }

    // The device draws into the main window. A focus window set earlier is kept; otherwise the
    // main window is the focus window as well.
    m_deviceWindow = m_mainWindow;
    if (!m_focusWindow)
        m_focusWindow = m_mainWindow;

    m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_direct3D)
        return ReportError(kErrorNoDirect3D, ErrorFatal);

    // The enumeration gets Direct3D and a confirm callback that goes through ConfirmDeviceCallback
    // to AcceptDevice.
    m_enumeration.direct3D = m_direct3D;
    m_enumeration.confirmDevice = [this](const D3DCAPS9& caps, VertexProcessingKind kind, D3DFORMAT format) {
        return ConfirmDeviceCallback(caps, kind, format);
    };
    HRESULT hr = m_enumeration.Enumerate();
    if (SUCCEEDED(hr)) {
        // The stored style and rectangles are refreshed from the window as it now is, because the
        // settings are then chosen against its client size.
        m_windowStyle = static_cast<DWORD>(GetWindowLongA(m_mainWindow, GWL_STYLE));
        GetWindowRect(m_mainWindow, &m_windowBounds);
        GetClientRect(m_mainWindow, &m_clientRect);
        hr = ChooseInitialSettings();
    }
    if (SUCCEEDED(hr)) {
        // The timer starts before InitOnce. Any failure from enumeration through InitOnce releases
        // Direct3D and is reported as fatal.
        AppTimer(TimerStart);
        hr = InitOnce();
    }
    if (FAILED(hr)) {
        m_direct3D->Release();
        m_direct3D = nullptr;
        return ReportError(hr, ErrorFatal);
    }

    hr = CreateDevice();
    if (FAILED(hr)) {
        if (m_direct3D) {
            m_direct3D->Release();
            m_direct3D = nullptr;
        }
        return ReportError(hr, ErrorFatal);
    }
    // Lowers the pause count from the constructor's 1 to 0, which makes the loop active.
    Pause(false);
    return S_OK;
}

bool AppShell::ConfirmDeviceCallback(
    const D3DCAPS9& caps, VertexProcessingKind kind, D3DFORMAT backBufferFormat)
{
    // Any success HRESULT from AcceptDevice accepts the combination; a negative one rejects it.
    return AcceptDevice(caps, BehaviorFlagsOf(kind), backBufferFormat) >= 0;
}

HRESULT AppShell::ChooseInitialSettings()
{
    // Both found with m_startFullscreen gives full screen; only full screen found forces it; only
    // windowed found leaves m_settings.windowed unchanged; neither found is an error.
    const bool fullscreenFound = FindFullscreenSettings(false, false);
    const bool windowedFound = FindWindowedSettings(false, false);
    if (m_startFullscreen && fullscreenFound)
        m_settings.windowed = false;
    if (!windowedFound) {
        if (!fullscreenFound)
            return kErrorNoCompatibleDevices;
        m_settings.windowed = false;
    }
    return S_OK;
}

bool AppShell::FindWindowedSettings(bool requireHal, bool requireRef)
{
    D3DDISPLAYMODE desktop = {};
    // Windowed settings are sought against adapter 0's current desktop mode and the client area's
    // size. Without Direct3D or that mode, nothing is found.
    if (!m_direct3D || FAILED(m_direct3D->GetAdapterDisplayMode(0, &desktop)))
        return false;
    return m_settings.FindWindowed(
        m_enumeration, requireHal, requireRef, desktop, Width(m_clientRect), Height(m_clientRect));
}

bool AppShell::FindFullscreenSettings(bool requireHal, bool requireRef)
{
    D3DDISPLAYMODE stored = {};
    // While this flag is clear, the user's stored mode is offered to the search; once it is set,
    // no mode is passed.
    const bool useStored = !(g_UserSet->flags1 & UserSetRecord::kFlagSearchedDisplayMode);
    if (useStored) {
        stored.Width = g_UserSet->displayModeWidth;
        stored.Height = g_UserSet->displayModeHeight;
        stored.RefreshRate = g_UserSet->displayModeRefreshRate;
        stored.Format = static_cast<D3DFORMAT>(g_UserSet->displayModeFormat);
    }
    return m_settings.FindFullscreen(m_enumeration, requireHal, requireRef, useStored ? &stored : nullptr);
}

HRESULT AppShell::AcceptDevice(const D3DCAPS9&, DWORD, D3DFORMAT)
{
    // Accepts every device; ConfirmDeviceCallback consults this result.
    return S_OK;
}

// ---- the device

void AppShell::BuildPresentParameters()
{
    // Rebuilt from scratch from the current mode's settings part before every device creation and
    // before the resets in ToggleFullscreen and ApplyDisplaySettings.
    const DeviceSettingsPart& part = m_settings.Current();
    D3DPRESENT_PARAMETERS& pp = m_presentParameters;
    pp = {};
    pp.Windowed = m_settings.windowed ? TRUE : FALSE;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = part.multisampleType;
    pp.MultiSampleQuality = part.multisampleQuality;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = m_enumeration.usesDepthBuffer ? TRUE : FALSE;
    pp.hDeviceWindow = m_deviceWindow;
    // The depth-stencil discard flag is set only when a depth buffer is used at all.
    if (m_enumeration.usesDepthBuffer) {
        pp.AutoDepthStencilFormat = part.depthStencilFormat;
        pp.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    }
    // Without a device combination the back buffer format is D3DFMT_UNKNOWN.
    const D3DFORMAT backBufferFormat = part.deviceCombo ? part.deviceCombo->backBufferFormat : D3DFMT_UNKNOWN;
    if (m_settings.windowed) {
        // Windowed back buffers follow the client area, with a negative size becoming 0, and take
        // no refresh rate. Full screen uses the chosen display mode's size and rate.
        pp.BackBufferWidth = static_cast<UINT>(Width(m_clientRect) > 0 ? Width(m_clientRect) : 0);
        pp.BackBufferHeight = static_cast<UINT>(Height(m_clientRect) > 0 ? Height(m_clientRect) : 0);
        pp.BackBufferFormat = backBufferFormat;
        pp.FullScreen_RefreshRateInHz = 0;
    } else {
        pp.BackBufferWidth = part.displayMode.Width;
        pp.BackBufferHeight = part.displayMode.Height;
        pp.BackBufferFormat = backBufferFormat;
        pp.FullScreen_RefreshRateInHz = part.displayMode.RefreshRate;
    }
    pp.PresentationInterval = part.presentInterval;
}

void AppShell::ShowWindowAtBounds()
{
    // A child keeps its place in its parent: its bounds are screen coordinates.
    const bool child = (GetWindowLongA(m_mainWindow, GWL_STYLE) & WS_CHILD) != 0;
    SetWindowPos(m_mainWindow, HWND_NOTOPMOST, m_windowBounds.left, m_windowBounds.top, Width(m_windowBounds),
        Height(m_windowBounds), SWP_SHOWWINDOW | (child ? SWP_NOMOVE : 0));
}

void AppShell::ReadBackBufferDesc()
{
    IDirect3DSurface9* backBuffer = nullptr;
    // If the back buffer can't be fetched, m_backBufferDesc keeps its previous contents, which the
    // frame statistics then report.
    if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        backBuffer->GetDesc(&m_backBufferDesc);
        backBuffer->Release();
    }
}

HRESULT AppShell::CreateDevice()
{
    // Loops only to retry after settings change on a HAL failure; every other path returns.
    for (;;) {
        m_windowed = m_settings.windowed;
        // The window style and present parameters are set for the chosen mode before the device is
        // made.
        AdjustWindowForMode();
        BuildPresentParameters();
        const DeviceSettingsPart& part = m_settings.Current();
        if (!part.deviceInfo || !part.deviceCombo)
            return kErrorNoCompatibleDevices;
        // A device whose caps carry D3DPMISCCAPS_NULLREFERENCE gets a warning but is still
        // created.
        if (part.deviceInfo->caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE)
            ReportError(kErrorNullReference, ErrorWarning);

        const DWORD flags = BehaviorFlagsOf(part.vertexProcessingKind);
        m_presentParameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        const D3DDEVTYPE type = part.deviceInfo->deviceType;
        // D3DCREATE_MULTITHREADED is added to every creation, on top of the kind's flags.
        HRESULT hr = m_direct3D->CreateDevice(part.adapterInfo->adapterOrdinal, type, m_focusWindow,
            flags | D3DCREATE_MULTITHREADED, &m_presentParameters, &m_device);
        if (SUCCEEDED(hr)) {
            if (m_windowed)
                ShowWindowAtBounds();
            m_device->GetDeviceCaps(&m_caps);
            m_behaviorFlags = flags;

            const bool hal = type == D3DDEVTYPE_HAL;
            // Produces text such as "HAL (pure hw vp): <adapter description>". Only HAL appends
            // the adapter name, and non-HAL hardware-processing flags are labelled simulated.
            std::string text = type == D3DDEVTYPE_REF ? "REF" : hal ? "HAL" : "SW";
            if ((flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && (flags & D3DCREATE_PUREDEVICE))
                text += hal ? " (pure hw vp)" : " (simulated pure hw vp)";
            else if (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING)
                text += hal ? " (hw vp)" : " (simulated hw vp)";
            else if (flags & D3DCREATE_MIXED_VERTEXPROCESSING)
                text += hal ? " (mixed vp)" : " (simulated mixed vp)";
            else if (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
                text += " (sw vp)";
            if (hal) {
                text += ": ";
                const char* description = part.adapterInfo->identifier.Description;
                // strnlen bounds the read of the description to 512 characters.
                text.append(description, strnlen(description, 512));
            }
            // The text is cut to fit m_deviceDescription.
            std::snprintf(m_deviceDescription, sizeof(m_deviceDescription), "%s", text.c_str());

            ReadBackBufferDesc();

            // In full screen, the device cursor takes the window class's cursor image.
            if (m_showCursorInFullscreen && !m_windowed) {
                const HCURSOR cursor = reinterpret_cast<HCURSOR>(
                    static_cast<ULONG_PTR>(GetClassLongPtrA(m_mainWindow, GCLP_HCURSOR)));
                SetDeviceCursor(m_device, cursor, true);
                m_device->ShowCursor(TRUE);
            }
            // With clipping enabled, full screen confines the cursor to the window and windowed
            // mode frees it.
            if (m_clipCursorInFullscreen) {
                if (!m_windowed) {
                    RECT bounds;
                    GetWindowRect(m_mainWindow, &bounds);
                    ClipCursor(&bounds);
                } else {
                    ClipCursor(nullptr);
                }
            }

            // If creation fails, the partial objects are destroyed. If the reset fails, the
            // objects are lost, and m_objectsCreated stays true so ReleaseDevice below destroys
            // them.
            hr = CreateDeviceObjects();
            if (FAILED(hr)) {
                DestroyDeviceObjects();
            } else {
                m_objectsCreated = true;
                hr = ResetDeviceObjects();
                if (FAILED(hr)) {
                    LoseDeviceObjects();
                } else {
                    m_objectsReset = true;
                    return S_OK;
                }
            }
        }

        if (m_device)
            ReleaseDevice();
        // Unless media or a file was missing, a failed HAL device falls back, with a warning, to
        // windowed settings found with requireRef set, and the loop tries again. A failed non-HAL
        // device returns its error.
        if (hr != kErrorMediaNotFound && hr != kErrorFileNotFound && type == D3DDEVTYPE_HAL
            && FindWindowedSettings(false, true)) {
            m_windowed = true;
            AdjustWindowForMode();
            ShowWindowAtBounds();
            ReportError(hr, ErrorSwitchingToRef);
            continue;
        }
        return hr;
    }
}

HRESULT AppShell::ResetDevice()
{
    // Objects are lost before the reset only if they were reset, so objects already lost are not
    // lost again.
    if (m_objectsReset) {
        m_objectsReset = false;
        LoseDeviceObjects();
    }
    HRESULT hr = m_device->Reset(&m_presentParameters);
    // A failed Reset leaves the objects lost and m_objectsReset false, and FrameStep and WM_PAINT
    // check that flag before drawing.
    if (FAILED(hr))
        return hr;
    // A reset can change the back buffer's size and format, so its description is read again.
    ReadBackBufferDesc();
    hr = ResetDeviceObjects();
    if (FAILED(hr)) {
        LoseDeviceObjects();
        return hr;
    }
    m_objectsReset = true;
    return S_OK;
}

void AppShell::ReleaseDevice()
{
    if (!m_device)
        return;
    // Teardown mirrors creation: lose before destroy, each only if its flag shows that step
    // happened.
    if (m_objectsReset) {
        m_objectsReset = false;
        LoseDeviceObjects();
    }
    if (m_objectsCreated) {
        m_objectsCreated = false;
        DestroyDeviceObjects();
    }
    // The pointer goes before anything can be told about the release: the WM_CLOSE below destroys
    // the window at once, and its WM_DESTROY releases the device again if it still finds one.
    IDirect3DDevice9* device = m_device;
    m_device = nullptr;
    // A count above zero means references to the device remain elsewhere. The first such release
    // shows a fatal message and closes the window.
    if (device->Release() > 0 && !m_fatalErrorShown) {
        std::string text = ErrorText(kErrorNonZeroRefCount);
        text += kFatalSuffix;
        MessageBoxA(m_mainWindow, text.c_str(), m_title, MB_ICONERROR | MB_OK);
        m_fatalErrorShown = true;
        if (m_mainWindow)
            SendMessageA(m_mainWindow, WM_CLOSE, 0, 0);
    }
}

// ---- the loop

int AppShell::Run()
{
    // Accelerators are optional: without a table, every message is translated and dispatched
    // directly.
    HACCEL accelerators = LoadAcceleratorsA(m_instance, MAKEINTRESOURCE(kAcceleratorTable));
    MSG msg = {};
    msg.message = WM_NULL;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        // While active, the loop polls so it can draw between messages; while paused, it blocks in
        // GetMessageA until a message arrives.
        const bool gotMessage = m_active ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0
                                         : GetMessageA(&msg, nullptr, 0, 0) != 0;
        if (gotMessage) {
            // Accelerators are skipped for a message that IsTyping reports, so the keystroke goes
            // through TranslateMessage and on to the window.
            if (!accelerators || !m_mainWindow || IsTyping(msg)
                || !TranslateAcceleratorA(m_mainWindow, accelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else if (msg.message != WM_QUIT) {
            // A lost device is checked every 100 ms rather than in a tight spin.
            if (m_deviceLost)
                Sleep(100);
            // A failed frame closes the window, and WM_DESTROY's quit message then ends the loop.
            if (m_active && FAILED(FrameStep()) && m_mainWindow)
                SendMessageA(m_mainWindow, WM_CLOSE, 0, 0);
        }
    }
    if (accelerators)
        DestroyAcceleratorTable(accelerators);
    // The exit code is WM_QUIT's wParam, which PostQuitMessage(0) sets to 0.
    return static_cast<int>(msg.wParam);
}

HRESULT AppShell::FrameStep()
{
    if (!m_device)
        return S_OK;
    // A device that is still lost means waiting; not-reset means resetting now; any other failure
    // is returned. After a successful reset the flag stays set until the next call finds the
    // device cooperative and clears it.
    if (m_deviceLost) {
        HRESULT hr = m_device->TestCooperativeLevel();
        if (hr == D3DERR_DEVICELOST)
            return S_OK;
        if (hr == D3DERR_DEVICENOTRESET) {
            // A windowed device takes the desktop's current mode and format, read again here
            // before the reset.
            if (m_windowed) {
                const DeviceSettingsPart& part = m_settings.Current();
                D3DDISPLAYMODE desktop = {};
                if (part.adapterInfo
                    && SUCCEEDED(
                        m_direct3D->GetAdapterDisplayMode(part.adapterInfo->adapterOrdinal, &desktop))) {
                    m_settings.windowedPart.displayMode = desktop;
                    m_presentParameters.BackBufferFormat = desktop.Format;
                }
            }
            return ResetDevice();
        }
        if (FAILED(hr))
            return hr;
        m_deviceLost = false;
    }

    const double time = AppTimer(TimerApplication);
    const double elapsed = AppTimer(TimerElapsed);
    // When no time has elapsed, nothing is updated or drawn.
    if (elapsed == 0.0)
        return S_OK;
    m_time = static_cast<float>(time);
    m_elapsed = static_cast<float>(elapsed);

    HRESULT hr = UpdateFrame();
    if (FAILED(hr))
        return hr;
    // A reset inside the update that could not bring the objects back (a display mode the adapter
    // refused) leaves nothing to draw with: this frame is skipped.
    if (!m_device || !m_objectsReset)
        return S_OK;
    hr = RenderFrame();
    if (FAILED(hr))
        return hr;
    UpdateFrameStats();
    hr = m_device->Present(nullptr, nullptr, nullptr, nullptr);
    // Only a lost device is acted on after Present; any other Present result is ignored.
    if (hr == D3DERR_DEVICELOST)
        m_deviceLost = true;
    return S_OK;
}

HRESULT AppShell::UpdateFrameStats()
{
    const double now = AppTimer(TimerAbsolute);
    ++m_statsFrames;
    // Frames are counted on every call, but the rate is worked out only once more than a second
    // has passed: 75 frames over 1.25 s give 60.00 fps, and then the count restarts.
    if (now - m_statsLastTime <= 1.0)
        return S_OK;
    m_framesPerSecond = static_cast<float>(m_statsFrames / (now - m_statsLastTime));
    m_statsLastTime = now;
    m_statsFrames = 0;

    const DeviceSettingsPart& part = m_settings.Current();
    const D3DFORMAT backBuffer = m_backBufferDesc.Format;
    char formats[64];
    // The adapter format is named only when it differs from the back buffer's.
    if (backBuffer == part.displayMode.Format) {
        std::snprintf(formats, sizeof(formats), "%s", FormatName(backBuffer, false));
    } else {
        std::snprintf(formats, sizeof(formats), "backbuf %s, adapter %s", FormatName(backBuffer, false),
            FormatName(part.displayMode.Format, false));
    }
    char depth[32] = "";
    if (m_enumeration.usesDepthBuffer)
        std::snprintf(depth, sizeof(depth), " (%s)", FormatName(part.depthStencilFormat, false));
    char multisample[32] = "";
    // For 2 to 16 samples, the multisample type's value as an int is the sample count, giving for
    // example " (4x Multisample)".
    if (part.multisampleType == D3DMULTISAMPLE_NONMASKABLE)
        std::snprintf(multisample, sizeof(multisample), " (Nonmaskable Multisample)");
    else if (part.multisampleType >= D3DMULTISAMPLE_2_SAMPLES
        && part.multisampleType <= D3DMULTISAMPLE_16_SAMPLES)
        std::snprintf(
            multisample, sizeof(multisample), " (%dx Multisample)", static_cast<int>(part.multisampleType));
    // The whole line is built first, then cut to what the statistics keep (89 characters).
    char line[512];
    const int length = std::snprintf(line, sizeof(line), "%.02f fps (%dx%d), %s%s%s", m_framesPerSecond,
        static_cast<int>(m_backBufferDesc.Width), static_cast<int>(m_backBufferDesc.Height), formats, depth,
        multisample);
    // A negative snprintf result counts as empty.
    const size_t kept = std::min(static_cast<size_t>(std::max(length, 0)), sizeof(m_frameStats) - 1);
    std::memcpy(m_frameStats, line, kept);
    m_frameStats[kept] = '\0';
    return S_OK;
}

void AppShell::Pause(bool pause)
{
    // Pauses nest: each pause raises the count and each resume lowers it, and the object is active
    // only at 0. The timer stops only on the step from 0 to 1 and starts only on the step from 1
    // to 0.
    m_pauseCount += pause ? 1 : -1;
    m_active = m_pauseCount == 0;
    if (pause && m_pauseCount == 1)
        AppTimer(TimerStop);
    if (!pause && m_pauseCount == 0)
        AppTimer(TimerStart);
}

// ---- window size, full screen, display mode

void AppShell::OnWindowResized()
{
    // m_ignoreResize suppresses this while ToggleFullscreen rewrites the window style.
    if (m_ignoreResize || !m_mainWindow)
        return;
    const RECT oldClient = m_clientRect;
    GetWindowRect(m_mainWindow, &m_windowBounds);
    GetClientRect(m_mainWindow, &m_clientRect);
    // A move that keeps the client size needs no reset.
    if (Width(oldClient) == Width(m_clientRect) && Height(oldClient) == Height(m_clientRect))
        return;
    // The pause stops the timer while the device is reset to the new client size.
    Pause(true);
    m_presentParameters.BackBufferWidth = static_cast<UINT>(Width(m_clientRect));
    m_presentParameters.BackBufferHeight = static_cast<UINT>(Height(m_clientRect));
    if (m_device) {
        const HRESULT hr = ResetDevice();
        // A device lost while the window was away (a full-screen window that lost the focus)
        // cannot be reset yet: the loop resets it, at the new size, once it can.
        if (hr == D3DERR_DEVICELOST)
            m_deviceLost = true;
        else if (FAILED(hr))
            ReportError(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : kErrorResetFailed, ErrorFatal);
    }
    Pause(false);
}

HRESULT AppShell::ToggleFullscreen()
{
    // Configure mode never switches between windowed and full screen.
    if (g_SaverMode == SaverMode::Configure)
        return S_OK;
    const DeviceSettingsPart& before = m_settings.Current();
    const DeviceSettingsPart& after
        = m_settings.windowed ? m_settings.fullscreenPart : m_settings.windowedPart;
    // No combination for the other mode: there is nothing to switch to.
    if (!after.deviceCombo || !before.deviceInfo)
        return S_OK;
    // The old adapter and device type are noted before the switch changes which part Current
    // returns.
    const UINT oldAdapter = before.adapterInfo->adapterOrdinal;
    const D3DDEVTYPE oldType = before.deviceInfo->deviceType;

    Pause(true);
    m_ignoreResize = true;
    m_windowed = !m_windowed;
    m_settings.windowed = m_windowed;
    AdjustWindowForMode();

    HRESULT hr;
    const DeviceSettingsPart& now = m_settings.Current();
    // On the same adapter and device type, a reset to the new parameters is enough; otherwise the
    // device is released and created again.
    if (m_device && now.adapterInfo->adapterOrdinal == oldAdapter && now.deviceInfo->deviceType == oldType) {
        BuildPresentParameters();
        hr = ResetDevice();
    } else {
        ReleaseDevice();
        hr = CreateDevice();
    }
    // On failure, the window goes back to windowed style through FailModeChange and a fatal error
    // follows.
    if (FAILED(hr)) {
        m_ignoreResize = false;
        return FailModeChange(hr);
    }
    m_ignoreResize = false;
    if (m_windowed)
        ShowWindowAtBounds();
    Pause(false);
    return S_OK;
}

HRESULT AppShell::ApplyDisplaySettings()
{
    if (!m_device)
        return E_FAIL;
    // The user's stored mode replaces the full-screen mode, and the old mode is kept to fall back
    // to.
    const D3DDISPLAYMODE previous = m_settings.fullscreenPart.displayMode;
    D3DDISPLAYMODE& mode = m_settings.fullscreenPart.displayMode;
    mode.Width = g_UserSet->displayModeWidth;
    mode.Height = g_UserSet->displayModeHeight;
    mode.RefreshRate = g_UserSet->displayModeRefreshRate;
    mode.Format = static_cast<D3DFORMAT>(g_UserSet->displayModeFormat);
    BuildPresentParameters();
    POINT cursor = {};
    // The cursor position is saved so the device cursor can be put back there after the reset.
    GetCursorPos(&cursor);
    const HRESULT hr = ResetDevice();
    if (FAILED(hr)) {
        // The previous mode stays. When even that reset fails the device counts as lost, so the
        // next frame resets it again before anything is drawn.
        mode = previous;
        BuildPresentParameters();
        if (FAILED(ResetDevice()))
            m_deviceLost = true;
        return hr;
    }
    // The overlay's cursor images are rebuilt for the new mode.
    if (g_GuiRoot)
        g_GuiRoot->UpdateCursorShape(true);
    m_device->SetCursorPosition(cursor.x, cursor.y, 0);
    return S_OK;
}

HRESULT AppShell::AdjustWindowForMode()
{
    if (!m_mainWindow)
        return S_OK;
    if (m_windowed) {
        SetWindowLongA(m_mainWindow, GWL_STYLE, static_cast<LONG>(m_windowStyle));
        // The menu comes off in full screen and goes back in windowed mode. The handle is saved
        // only once, so a second full-screen call does not overwrite it with the null that GetMenu
        // then returns.
        if (m_savedMenu) {
            SetMenu(m_mainWindow, m_savedMenu);
            m_savedMenu = nullptr;
        }
    } else {
        SetWindowLongA(m_mainWindow, GWL_STYLE, static_cast<LONG>(kFullscreenStyle));
        if (!m_savedMenu) {
            m_savedMenu = GetMenu(m_mainWindow);
            SetMenu(m_mainWindow, nullptr);
        }
    }
    return S_OK;
}

HRESULT AppShell::ShowSettingsDialog()
{
    // Full screen is left before the dialog runs; if that fails, the error is fatal.
    if (!m_windowed && FAILED(ToggleFullscreen())) {
        ReportError(kErrorResetFailed, ErrorFatal);
        return E_FAIL;
    }
    DeviceSettingsDialog dialog(m_enumeration, m_settings);
    // Cancel keeps the device as it is; OK replaces the settings and rebuilds the device from
    // scratch.
    if (dialog.Run(m_mainWindow) != IDOK)
        return S_OK;
    m_settings = dialog.Settings();
    m_windowed = m_settings.windowed;
    ReleaseDevice();
    const HRESULT hr = CreateDevice();
    return FAILED(hr) ? FailModeChange(hr) : S_OK;
}

HRESULT AppShell::FailModeChange(HRESULT hr)
{
    // The window returns to windowed style and bounds before the fatal box. Only out of video
    // memory keeps its own text; any other failure reads as a failed reset.
    if (!m_windowed) {
        m_windowed = true;
        m_settings.windowed = true;
        AdjustWindowForMode();
        ShowWindowAtBounds();
    }
    return ReportError(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : kErrorResetFailed, ErrorFatal);
}

// ---- messages and errors

LRESULT AppShell::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        // The loop draws nothing while paused, so a paint then redraws from the current objects,
        // provided they are both created and reset.
        if (m_device && !m_active && m_objectsCreated && m_objectsReset) {
            RenderFrame();
            m_device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        break;
    case WM_GETMINMAXINFO:
        if (lParam)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT {100, 100};
        break;
    // Sizing, moving and menus pause the object; the end of a size or move resumes it and then
    // checks for a new size.
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        Pause(true);
        break;
    case WM_EXITMENULOOP:
        Pause(false);
        break;
    case WM_EXITSIZEMOVE:
        Pause(false);
        OnWindowResized();
        break;
    case WM_SIZE:
        // In windowed mode the current style is saved so that AdjustWindowForMode can restore it
        // after full screen.
        if (m_windowed)
            m_windowStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
        // Minimizing pauses and, in full screen, frees a clipped cursor. Leaving the minimized
        // state resumes once, whether the window goes to maximized or restored.
        if (wParam == SIZE_MINIMIZED) {
            if (m_clipCursorInFullscreen && !m_windowed)
                ClipCursor(nullptr);
            Pause(true);
            m_minimized = true;
            m_maximized = false;
        } else if (wParam == SIZE_MAXIMIZED) {
            if (m_minimized)
                Pause(false);
            m_minimized = false;
            m_maximized = true;
            OnWindowResized();
        } else if (wParam == SIZE_RESTORED) {
            if (m_maximized) {
                m_maximized = false;
                OnWindowResized();
            } else if (m_minimized) {
                Pause(false);
                m_minimized = false;
                OnWindowResized();
            }
        }
        break;
    case WM_SETCURSOR:
        // The system cursor is hidden over the window; only the device cursor shows, and only when
        // that option is on.
        SetCursor(nullptr);
        if (m_device && m_showCursorInFullscreen)
            m_device->ShowCursor(TRUE);
        return TRUE;
    case WM_MOUSEMOVE:
        if (m_active && m_device) {
            POINT point = {};
            GetCursorPos(&point);
            // Full-screen positions are converted to client coordinates; windowed positions are
            // passed in screen coordinates.
            if (!m_windowed)
                ScreenToClient(window, &point);
            m_device->SetCursorPosition(point.x, point.y, 0);
        }
        break;
    case WM_NCHITTEST:
        // In full screen the whole window counts as client area, so no caption or border can be
        // dragged.
        if (!m_windowed)
            return HTCLIENT;
        break;
    case WM_POWERBROADCAST:
        // Suspend queries and resumes are answered TRUE without further handling.
        if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND)
            return TRUE;
        break;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are masked off. Screen-saver requests are swallowed, and
        // full screen blocks moving, sizing, maximizing, the keyboard menu and monitor power
        // changes.
        switch (wParam & 0xFFF0) {
        case SC_SCREENSAVE:
            return 0;
        case SC_MOVE:
        case SC_SIZE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
        case SC_MONITORPOWER:
            if (!m_windowed)
                return 1;
            break;
        }
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Each command that can change the device runs inside a pause.
        case kCommandSettingsDialog:
            Pause(true);
            ShowSettingsDialog();
            Pause(false);
            return 0;
        case kCommandToggleFullscreen:
            Pause(true);
            if (FAILED(ToggleFullscreen()))
                ReportError(kErrorResetFailed, ErrorFatal);
            Pause(false);
            return 0;
        case kCommandExit:
            SendMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // Teardown runs in order: menu, device, Direct3D, then Shutdown. The quit message ends
        // Run, and the null window stops later error paths from sending to the destroyed window.
        if (HMENU menu = GetMenu(window))
            DestroyMenu(menu);
        ReleaseDevice();
        if (m_direct3D) {
            m_direct3D->Release();
            m_direct3D = nullptr;
        }
        Shutdown();
        PostQuitMessage(0);
        m_mainWindow = nullptr;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HRESULT AppShell::ReportError(HRESULT code, ErrorKind kind)
{
    // Once a fatal error has been shown, later errors only return their code.
    if (m_fatalErrorShown)
        return code;
    std::string text = ErrorText(code);
    // The codes say only that no device would do; what the renderer lacks (OpenGL 3.3, or memory
    // for its driver) and what the user can do about it is the layer's to say.
    const std::string trouble = platform::d3d9::RendererTrouble();
    if (!trouble.empty())
        text += "\n\n" + trouble;
    // Warnings get the warning icon; fatal errors get the exit suffix and the error icon; a switch
    // to the reference device gets its explanation.
    UINT type = MB_ICONWARNING;
    if (kind == ErrorFatal) {
        text += kFatalSuffix;
        type = MB_ICONERROR;
    } else if (kind == ErrorSwitchingToRef) {
        text += kSwitchingSuffix;
    }
    // Before the window is made, the box belongs to the window it was to live in (a preview's
    // host): centred on it, and not shown once that has gone.
    MessageBoxA(m_mainWindow ? m_mainWindow : m_parentWindow, text.c_str(), m_title, type | MB_OK);
    // A fatal error closes the main window, which ends the loop.
    if (kind == ErrorFatal) {
        m_fatalErrorShown = true;
        if (m_mainWindow)
            SendMessageA(m_mainWindow, WM_CLOSE, 0, 0);
    }
    return code;
}
