// The framework's window, device and loop on a real window of the layer (SDL's offscreen driver)
// with a device that draws nothing: the hook order over loss and reset, the reset rules, the
// reference count at release, the pause count and the error boxes.

#include "app/AppShell.h"
#include "app/SaverApp.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "services/AppTimer.h"
#include "services/UserSetRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tmtest {
namespace {

using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Writes down its hooks ("Frame" for each rendered frame) and keeps a default-pool buffer between
// reset and loss and a managed texture between creation and destruction, as device objects do.
class TestShell : public AppShell {
public:
    using AppShell::ApplyDisplaySettings;
    using AppShell::ReleaseDevice;
    using AppShell::ResetDevice;

    // Sets the title that prefixes every error box, asks for a depth buffer, and picks a windowed
    // or full-screen start.
    explicit TestShell(bool fullscreen = false)
    {
        m_title = "Test Shell";
        m_enumeration.usesDepthBuffer = true;
        m_startFullscreen = fullscreen;
    }
    // Closes a window that is still open first, so the shell's own teardown runs through WM_CLOSE.
    // It then releases the buffer or texture a test deliberately kept alive.
    ~TestShell() override
    {
        if (MainWindow())
            SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
        if (buffer)
            buffer->Release();
        if (texture)
            texture->Release();
    }

    // Joins the recorded hook names with single spaces so a test can compare the whole sequence as
    // one string.
    std::string Hooks() const
    {
        std::string text;
        for (const std::string& hook : hooks)
            text += (text.empty() ? "" : " ") + hook;
        return text;
    }
    const DeviceSettings& Chosen() const { return m_settings; }

    HRESULT InitOnce() override { return Note("InitOnce"); }
    // When loseAtPresent is set, a device loss is scheduled at that Present. The managed texture
    // made here lives until DestroyDeviceObjects, across any number of resets.
    HRESULT CreateDeviceObjects() override
    {
        if (loseAtPresent)
            platform::d3d9::ScheduleDeviceLoss(m_device, loseAtPresent, 2);
        m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        return Note("Create");
    }
    // The default-pool vertex buffer is made again on every reset. If one is still alive at Reset,
    // the reset is refused, as ResetIsRefusedWhileADefaultPoolBufferLives shows.
    HRESULT ResetDeviceObjects() override
    {
        m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
        return Note("Reset");
    }
    // Counts updates and, on the chosen one, changes the display settings in the middle of the
    // loop, keeping the result for the test.
    HRESULT UpdateFrame() override
    {
        if (++updates == applyModeAtUpdate)
            applyResult = ApplyDisplaySettings();
        return S_OK;
    }
    // Counts any frame drawn while the default-pool buffer is missing and records the renderer
    // call count after each frame. At closeAfterFrames it posts WM_CLOSE so Run ends.
    HRESULT RenderFrame() override
    {
        if (!buffer)
            ++drawsWithoutObjects;
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
        m_device->BeginScene();
        m_device->SetStreamSource(0, buffer, 0, 16);
        m_device->EndScene();
        callsAfterFrame.push_back(platform::d3d9::RendererCallCount(m_device));
        if (++frames == closeAfterFrames)
            PostMessageA(MainWindow(), WM_CLOSE, 0, 0);
        return Note("Frame");
    }
    // Records the call count at the first loss only; ~0 marks it as not yet set. The buffer is
    // freed here unless keepBuffer holds it on purpose to make the next Reset fail.
    HRESULT LoseDeviceObjects() override
    {
        if (callsAtFirstLoss == ~0ull)
            callsAtFirstLoss = platform::d3d9::RendererCallCount(m_device);
        if (!keepBuffer && buffer) {
            buffer->Release();
            buffer = nullptr;
        }
        return Note("Lose");
    }
    // leakTexture leaves the texture alive, so a reference to the device is still held when the
    // device is released.
    HRESULT DestroyDeviceObjects() override
    {
        if (!leakTexture && texture) {
            texture->Release();
            texture = nullptr;
        }
        return Note("Destroy");
    }
    HRESULT Shutdown() override { return Note("Shutdown"); }

    // 0 means no scheduled loss; -1 in the two counters below means the event never happens.
    UINT loseAtPresent = 0;
    int closeAfterFrames = -1;
    int applyModeAtUpdate = -1;
    HRESULT applyResult = S_OK;
    bool keepBuffer = false;
    bool leakTexture = false;
    int frames = 0;
    int updates = 0;
    int drawsWithoutObjects = 0;
    std::vector<unsigned long long> callsAfterFrame;
    unsigned long long callsAtFirstLoss = ~0ull;
    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DTexture9* texture = nullptr;

private:
    HRESULT Note(const char* hook)
    {
        hooks.push_back(hook);
        return S_OK;
    }
    std::vector<std::string> hooks;
};

class AppShellTest : public ::testing::Test {
protected:
    // Each test runs on the null renderer, and the shared user settings are reset so no test sees
    // another test's changes.
    void SetUp() override
    {
        platform::d3d9::UseNullRenderer(true);
        g_UserSet->Reset();
    }
    void TearDown() override
    {
        platform::d3d9::UseNullRenderer(false);
        // A shell closed without its loop leaves its quit message in this thread's queue, where the
        // next test's loop would take it and end at once.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { }
    }

    // Empties this thread's queue and reports whether WM_QUIT was among the messages; every other
    // message is thrown away.
    static bool QuitPosted()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return true;
        }
        return false;
    }
};

TEST_F(AppShellTest, LossAtAFrameRunsTheHooksInOrderAndDrawingResumes)
{
    TestShell shell;
    // The device is lost at the third Present, and the window closes after the sixth frame.
    shell.loseAtPresent = 3;
    shell.closeAfterFrames = 6;
    ASSERT_EQ(shell.Create(nullptr), S_OK);
    EXPECT_TRUE(shell.IsActive());
    EXPECT_EQ(shell.Hooks(), "InitOnce Create Reset");
    EXPECT_STRNE(shell.DeviceDescription(), "");

    EXPECT_EQ(shell.Run(), 0);
    // The loss at frame three brings Lose then Reset; at exit a second Lose comes before Destroy
    // and Shutdown.
    EXPECT_EQ(shell.Hooks(),
        "InitOnce Create Reset Frame Frame Frame Lose Reset Frame Frame Frame Lose Destroy Shutdown");
    // From the lost Present of the third frame to the reset nothing reached the renderer.
    ASSERT_GE(shell.callsAfterFrame.size(), 4u);
    // Equal counts mean nothing reached the renderer between the failed Present and the loss hook.
    EXPECT_EQ(shell.callsAtFirstLoss, shell.callsAfterFrame[2]);
    EXPECT_GT(shell.callsAfterFrame[3], shell.callsAfterFrame[2]) << "drawing resumed";
    EXPECT_EQ(shell.MainWindow(), nullptr);
    EXPECT_EQ(shell.Device(), nullptr);
}

TEST_F(AppShellTest, ResetIsRefusedWhileADefaultPoolBufferLives)
{
    TestShell shell;
    shell.keepBuffer = true;
    ASSERT_EQ(shell.Create(nullptr), S_OK);
    // The held buffer makes Reset fail; the hooks show that Lose still ran but Reset did not run
    // again until the buffer was freed.
    EXPECT_EQ(shell.ResetDevice(), D3DERR_INVALIDCALL);
    shell.buffer->Release();
    shell.buffer = nullptr;
    shell.keepBuffer = false;
    EXPECT_EQ(shell.ResetDevice(), S_OK);
    EXPECT_NE(shell.buffer, nullptr);
    EXPECT_EQ(shell.Hooks(), "InitOnce Create Reset Lose Reset");
}

TEST_F(AppShellTest, ADeviceReleasedWithLiveReferencesIsReportedOnceAndNeverReleasedTwice)
{
    TestShell shell;
    shell.leakTexture = true;
    ASSERT_EQ(shell.Create(nullptr), S_OK);
    // The texture and window are kept so they can be inspected after the device is released.
    IDirect3DTexture9* leaked = shell.texture;
    const HWND window = shell.MainWindow();

    CaptureStderr();
    shell.ReleaseDevice();
    const std::string box = GetCapturedStderr();
    EXPECT_THAT(box,
        HasSubstr("A D3D object has a non-zero reference\ncount (meaning things were not properly\n"
                  "cleaned up).\n\nThis sample will now exit."));
    EXPECT_TRUE(shell.FatalErrorShown());
    // The box closed the window; its WM_DESTROY found no device left to release.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(shell.Hooks(), "InitOnce Create Reset Lose Destroy Shutdown");
    EXPECT_TRUE(QuitPosted());
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(leaked->GetDevice(&device), D3D_OK);
    // GetDevice adds a reference, so a count of 1 after this Release means the leaked texture
    // holds the only other one.
    EXPECT_EQ(device->Release(), 1u) << "only the texture still holds the device";

    CaptureStderr();
    // This fatal report writes nothing, because the release above already showed the run's one
    // fatal box.
    shell.ReportError(E_FAIL, AppShell::ErrorFatal);
    EXPECT_EQ(GetCapturedStderr(), "") << "one fatal box per run";
}

TEST_F(AppShellTest, PausesNestAndStopTheApplicationTime)
{
    TestShell shell;
    ASSERT_EQ(shell.Create(nullptr), S_OK);
    const HWND window = shell.MainWindow();
    EXPECT_EQ(shell.PauseCount(), 0);
    // The two pause sources stack: after leaving only the menu loop, the size-move loop still
    // holds one pause.
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageA(window, WM_ENTERMENULOOP, 0, 0);
    // Application time is read while paused; across the sleep it must not move.
    const double stopped = AppTimer(TimerApplication);
    Sleep(5);
    SendMessageA(window, WM_EXITMENULOOP, 0, 0);
    EXPECT_FALSE(shell.IsActive()) << "the size-move loop still holds a pause";
    EXPECT_EQ(shell.PauseCount(), 1);
    EXPECT_EQ(AppTimer(TimerApplication), stopped);
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_TRUE(shell.IsActive());
    Sleep(5);
    EXPECT_GT(AppTimer(TimerApplication), stopped);

    // Minimising pauses until the window comes back.
    SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(shell.IsActive());
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_TRUE(shell.IsActive());
}

TEST_F(AppShellTest, ErrorBoxesShowTheCodesTextByKind)
{
    TestShell shell;
    // Each case gives a code, a box kind and the stderr text expected. ReportError returns the
    // code unchanged. The last case is fatal, but the file-not-found case has already shown this
    // run's fatal box, so it prints nothing.
    const struct {
        HRESULT code;
        AppShell::ErrorKind kind;
        const char* text;
    } cases[] = {
        {AppShell::kErrorNoCompatibleDevices, AppShell::ErrorWarning,
            "Test Shell: Could not find any compatible Direct3D\ndevices.\n"},
        {E_OUTOFMEMORY, AppShell::ErrorSwitchingToRef,
            "Test Shell: Not enough memory.\n\nSwitching to the reference rasterizer,\na software device "
            "that "
            "implements the entire\nDirect3D feature set, but runs very slowly.\n"},
        {AppShell::kErrorFileNotFound, AppShell::ErrorFatal,
            "Test Shell: Could not load required media.\n\nThis sample will now exit.\n"},
        {AppShell::kErrorResetFailed, AppShell::ErrorFatal, ""},
    };
    for (const auto& c : cases) {
        CaptureStderr();
        EXPECT_EQ(shell.ReportError(c.code, c.kind), c.code);
        EXPECT_EQ(GetCapturedStderr(), c.text);
    }
}

TEST_F(AppShellTest, AWindowThatCannotBeMadeIsAFatalError)
{
    TestShell shell;
    const RECT area = {0, 0, 100, 80};
    // A child style with a parent handle that names no window makes window creation fail. Create
    // must then report a generic error, leave no window or Direct3D object, and run no hook.
    shell.SetStartWindow(WS_CHILD | WS_VISIBLE, reinterpret_cast<HWND>(0x7777), area, true);
    CaptureStderr();
    EXPECT_LT(shell.Create(nullptr), 0);
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Generic application error"));
    EXPECT_EQ(shell.MainWindow(), nullptr);
    EXPECT_EQ(shell.Direct3D(), nullptr);
    EXPECT_EQ(shell.Hooks(), "");
}

TEST_F(AppShellTest, AFailedDisplayModeChangeKeepsThePreviousModeAndDrawsWithLiveObjects)
{
    g_UserSet->flags1 |= UserSetRecord::kFlagSearchedDisplayMode;
    TestShell shell(true);
    shell.applyModeAtUpdate = 2;
    shell.closeAfterFrames = 3;
    ASSERT_EQ(shell.Create(nullptr), S_OK);
    ASSERT_FALSE(shell.IsWindowed());
    const D3DDISPLAYMODE before = shell.Chosen().fullscreenPart.displayMode;
    // No adapter offers 1234 by 567, so the change at the second update is expected to fail. Rate
    // and format are copied from the current mode so that only the size differs.
    g_UserSet->displayModeWidth = 1234;
    g_UserSet->displayModeHeight = 567;
    g_UserSet->displayModeRefreshRate = before.RefreshRate;
    g_UserSet->displayModeFormat = before.Format;

    EXPECT_EQ(shell.Run(), 0);
    EXPECT_TRUE(FAILED(shell.applyResult));
    EXPECT_EQ(shell.drawsWithoutObjects, 0);
    EXPECT_EQ(shell.frames, 3);
    EXPECT_EQ(shell.Chosen().fullscreenPart.displayMode.Width, before.Width);
    EXPECT_EQ(shell.BackBufferDesc().Width, before.Width);
    EXPECT_EQ(shell.BackBufferDesc().Height, before.Height);
    // The failed change still ran Lose and Reset. Every later frame drew with live objects, at the
    // old width and height.
    EXPECT_EQ(shell.Hooks(), "InitOnce Create Reset Frame Lose Reset Frame Frame Lose Destroy Shutdown");
}

// The saver application's own message road keeps the way out open after its device is gone.
class DevicelessSaver : public SaverApp {
public:
    using SaverApp::ReleaseDevice;
    // Counts Shutdown calls, so the test can see that cleanup ran exactly once without a device.
    HRESULT Shutdown() override
    {
        ++shutdowns;
        return S_OK;
    }
    int shutdowns = 0;
};

TEST_F(AppShellTest, WithoutADeviceTheSaverStillClosesAndCleansUp)
{
    DevicelessSaver saver;
    saver.SetStartWindow(0x90C00000, nullptr, RECT {0, 0, 0, 0}, true);
    ASSERT_EQ(saver.Create(nullptr), S_OK);
    const HWND window = saver.MainWindow();
    // The device is released before the close, so WM_CLOSE is handled with no device at all.
    saver.ReleaseDevice();
    ASSERT_EQ(saver.Device(), nullptr);

    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(saver.shutdowns, 1);
    EXPECT_TRUE(QuitPosted());
}

} // namespace
} // namespace tmtest
