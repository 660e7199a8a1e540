#pragma once
// The framework base of the screensaver's one application object: the main window of class
// "VZ D3D Window", the Direct3D object and device, the choice of adapter, device type, display mode
// and formats, the message loop with its per-frame step, the pause count, device loss and reset,
// the full-screen switch and the error boxes. The derived application fills the twelve hooks; the
// base hooks do nothing and succeed.
//
// Hook order over a run: InitOnce once before the device; CreateDeviceObjects then
// ResetDeviceObjects when a device is made; LoseDeviceObjects and ResetDeviceObjects around each
// reset; LoseDeviceObjects then DestroyDeviceObjects when it is released; UpdateFrame then
// RenderFrame each frame; Shutdown once, at WM_DESTROY.

#include "app/DeviceSettings.h"
#include "services/DeviceEnumeration.h"

#include <d3d9.h>
#include <windows.h>

class AppShell {
public:
    // Error codes of the framework (ReportError picks its text by them).
    static constexpr HRESULT kErrorNoDirect3D = static_cast<HRESULT>(0x82000001);
    static constexpr HRESULT kErrorNoCompatibleDevices = static_cast<HRESULT>(0x82000003);
    static constexpr HRESULT kErrorNoWindowableDevices = static_cast<HRESULT>(0x82000004);
    static constexpr HRESULT kErrorNoHardwareDevice = static_cast<HRESULT>(0x82000005);
    static constexpr HRESULT kErrorHalMissingFeatures = static_cast<HRESULT>(0x82000006);
    static constexpr HRESULT kErrorNoWindowedHal = static_cast<HRESULT>(0x82000007);
    static constexpr HRESULT kErrorNoDesktopHal = static_cast<HRESULT>(0x82000008);
    static constexpr HRESULT kErrorNoHalThisMode = static_cast<HRESULT>(0x82000009);
    static constexpr HRESULT kErrorNonZeroRefCount = static_cast<HRESULT>(0x8200000A);
    static constexpr HRESULT kErrorMediaNotFound = static_cast<HRESULT>(0x8200000B);
    static constexpr HRESULT kErrorResetFailed = static_cast<HRESULT>(0x8200000C);
    static constexpr HRESULT kErrorNullReference = static_cast<HRESULT>(0x8200000D);
    static constexpr HRESULT kErrorFileNotFound = static_cast<HRESULT>(0x80070002);

    // How ReportError shows a code.
    enum ErrorKind { ErrorWarning = 0, ErrorFatal = 1, ErrorSwitchingToRef = 2 };

    // Window commands the framework answers.
    static constexpr WORD kCommandSettingsDialog = 40002;
    static constexpr WORD kCommandToggleFullscreen = 40003;
    static constexpr WORD kCommandExit = 40006;

    // The program's accelerator table and icon.
    static constexpr int kAcceleratorTable = 113;
    static constexpr int kIconResource = 166;

    // Paused (count 1) and inactive until Create ends; this object becomes the one the window
    // procedure serves.
    AppShell();
    virtual ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // ---- hooks, in slot order
    virtual HRESULT AdjustWindowForMode();
    virtual HRESULT UpdateFrameStats();
    virtual HRESULT ApplyDisplaySettings();
    // Whether the device may run with these behaviour flags and back-buffer format (>= 0: yes).
    virtual HRESULT AcceptDevice(const D3DCAPS9& caps, DWORD behaviorFlags, D3DFORMAT backBufferFormat);
    virtual HRESULT InitOnce() { return S_OK; }
    virtual HRESULT CreateDeviceObjects() { return S_OK; }
    virtual HRESULT ResetDeviceObjects() { return S_OK; }
    virtual HRESULT UpdateFrame() { return S_OK; }
    virtual HRESULT RenderFrame() { return S_OK; }
    virtual HRESULT LoseDeviceObjects() { return S_OK; }
    virtual HRESULT DestroyDeviceObjects() { return S_OK; }
    virtual HRESULT Shutdown() { return S_OK; }

    // Window, Direct3D object, enumeration, initial settings, one-time set-up, device. A failure
    // has been shown in a box when this returns a negative code.
    virtual HRESULT Create(HINSTANCE instance);
    // The message loop; the quit message's code.
    virtual int Run();
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Whether a message of the loop is typing for a text field, which the accelerators must not
    // turn into a command (nothing is, here).
    virtual bool IsTyping(const MSG&) { return false; }
    // Pauses nest: each pause needs its own resume.
    virtual void Pause(bool pause);

    HRESULT ToggleFullscreen();
    // Shows the text of `code` as `kind` (nothing once a fatal box was shown); returns code.
    HRESULT ReportError(HRESULT code, ErrorKind kind);

    // The window the program starts with (from its command line): style, parent (a window number
    // given with the switch) and, for a preview, the client rectangle to cover. A forced windowed
    // start keeps the device out of full screen.
    void SetStartWindow(DWORD style, HWND parent, const RECT& clientRect, bool forceWindowed);

    // The class's window procedure: the message goes to the one application object.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND MainWindow() const { return m_mainWindow; }
    IDirect3D9* Direct3D() const { return m_direct3D; }
    IDirect3DDevice9* Device() const { return m_device; }
    bool IsActive() const { return m_active; }
    bool IsDeviceLost() const { return m_deviceLost; }
    bool IsWindowed() const { return m_windowed; }
    bool FatalErrorShown() const { return m_fatalErrorShown; }
    const D3DSURFACE_DESC& BackBufferDesc() const { return m_backBufferDesc; }
    const D3DCAPS9& DeviceCaps() const { return m_caps; }
    const DeviceEnumeration& Enumeration() const { return m_enumeration; }
    const DeviceSettings& Settings() const { return m_settings; }
    const char* DeviceDescription() const { return m_deviceDescription; }
    const char* FrameStatistics() const { return m_frameStats; }
    float Time() const { return m_time; }
    float ElapsedTime() const { return m_elapsed; }
    float FramesPerSecond() const { return m_framesPerSecond; }
    int PauseCount() const { return m_pauseCount; }

protected:
    // One pass of the loop's idle work: device test while lost, the frame's update, render and
    // Present. Negative results close the window.
    HRESULT FrameStep();
    HRESULT CreateDevice();
    HRESULT ResetDevice();
    void ReleaseDevice();
    void BuildPresentParameters();
    HRESULT ChooseInitialSettings();
    bool FindWindowedSettings(bool requireHal, bool requireRef);
    bool FindFullscreenSettings(bool requireHal, bool requireRef);
    void OnWindowResized();
    HRESULT ShowSettingsDialog();
    bool ConfirmDeviceCallback(const D3DCAPS9& caps, VertexProcessingKind kind, D3DFORMAT backBufferFormat);

    const char* m_title = "VZ D3D9 Application";
    bool m_windowed = true;
    DeviceEnumeration m_enumeration;
    DeviceSettings m_settings;
    bool m_active = false;
    bool m_deviceLost = false;
    bool m_minimized = false;
    bool m_maximized = false;
    bool m_ignoreResize = false;
    bool m_objectsCreated = false;
    bool m_objectsReset = false;
    D3DPRESENT_PARAMETERS m_presentParameters = {};
    HWND m_mainWindow = nullptr;
    HWND m_deviceWindow = nullptr;
    HWND m_parentWindow = nullptr;
    HWND m_focusWindow = nullptr;
    HMENU m_savedMenu = nullptr;
    IDirect3D9* m_direct3D = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DCAPS9 m_caps = {};
    D3DSURFACE_DESC m_backBufferDesc = {};
    DWORD m_behaviorFlags = 0;
    DWORD m_windowStyle = 0;
    RECT m_windowBounds = {0, 0, 0, 0};
    RECT m_clientRect = {0, 0, 0, 0};
    float m_time = 0.0f;
    float m_elapsed = 0.0f;
    float m_framesPerSecond = 0.0f;
    char m_deviceDescription[90] = {};
    char m_frameStats[90] = {};
    int m_creationWidth = 640;
    int m_creationHeight = 480;
    bool m_showCursorInFullscreen = false;
    bool m_clipCursorInFullscreen = true;
    bool m_startFullscreen = false;

private:
    void ShowWindowAtBounds();
    void ReadBackBufferDesc();
    // After a failed change of mode or device: back to a window when full screen, and the fatal
    // error (out of video memory as it is, else "reset failed"). Its result.
    HRESULT FailModeChange(HRESULT hr);

    HINSTANCE m_instance = nullptr;
    int m_pauseCount = 0;
    bool m_fatalErrorShown = false;
    // UpdateFrameStats' measuring window.
    int m_statsFrames = 0;
    double m_statsLastTime = 0.0;
};
