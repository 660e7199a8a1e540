// The saver application on a real window of the layer with a device that draws nothing, its peers
// (scene, GUI, catalogue, music) played by a recorder: the message road, the ways out, the
// settings record at the end, device loss in the middle of a run and the loading message.

#include "app/SaverApp.h"
#include "app/ProgramEntry.h"
#include "app/ProgramResources.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/win32/NativeWindow.h"
#include "services/UserSetRecord.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tmtest {
namespace {

// Formats a message number as at least four upper-case hex digits, so WM_KEYUP (0x101) is noted as
// "0101" and the app's own 0x8003 as "8003". The 16-byte buffer holds any 32-bit value with its
// terminator.
std::string Hex(UINT value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%04X", value);
    return text;
}

// Writes down what the application asks of its peers, and answers as the test sets it up.
class RecordingPeers : public SaverPeers {
public:
    // Each hook whose order matters appends a short tag here. Tests clear it before a step and
    // filter it with Only, so calls such as render and gui from the loop do not get in the way.
    std::vector<std::string> calls;
    bool menuOpen = false;
    bool holdsMouse = false;
    bool keyUsed = false;
    bool typing = false; // a text field has the focus and takes every key-down
    // Answer to SceneHasDevice. False lets a test check that a scene command such as F does
    // nothing without a scene device.
    bool sceneDevice = true;
    bool freeRoam = true;
    bool captionActive = false;
    // What PlaylistCurrentIndex reports. The graph-event tests expect the settings record to end
    // up holding this 7.
    int currentIndex = 7;
    // The render count at which SceneRender posts WM_CLOSE to end Run. The count starts at 1, so
    // -1 never matches and the run is never closed from here.
    int closeAfterFrames = -1;
    // Same as closeAfterFrames, counted against GUI frames instead of scene frames.
    int closeAfterGuiFrames = -1;
    // Filled in by Start only after Create returns, so it is still null while Create runs. Hooks
    // that fire during Create must use the app's MainWindow instead.
    HWND window = nullptr;
    HWND guiWindow = nullptr;
    bool sceneWireframe = false; // the scene draws in wire frame
    // The device the scene last drew with. GuiRender uses it to read the fill mode the scene left
    // on it.
    IDirect3DDevice9* sceneDevice3d = nullptr;
    DWORD guiFillMode = 0; // the fill mode the GUI was drawn with
    // The rectangle LoadLayout gives the GUI window. The zero default fails the right > left test,
    // so the window is left as it is.
    RECT layoutWindow = {0, 0, 0, 0};
    // Public and never reset, so it keeps counting across every app started on the same peers.
    // Tests that start several apps set their limit relative to it.
    int guiFrames = 0;
    // Called from CatalogueCreateDevice, so it runs inside Create while the device is being made.
    // Tests use it to act at that moment, such as moving the cursor or reading the window's
    // picture.
    std::function<void()> atDeviceCreation;

    // The calls whose names start with one of the prefixes, in order, joined by blanks.
    std::string Only(std::initializer_list<const char*> prefixes) const
    {
        // A call is kept when it starts with any prefix (rfind at position 0). The break stops a
        // call that matches two prefixes from being added twice. Example: calls {"scene:0100",
        // "render", "key:0100"} filtered by {"scene", "key"} give "scene:0100 key:0100".
        std::string text;
        for (const std::string& call : calls) {
            for (const char* prefix : prefixes) {
                if (call.rfind(prefix, 0) == 0) {
                    text += (text.empty() ? "" : " ") + call;
                    break;
                }
            }
        }
        return text;
    }

    void SceneHandleMessage(HWND, UINT message, WPARAM, LPARAM) override { Note("scene:" + Hex(message)); }
    void SceneResetDevice(IDirect3DDevice9*, const D3DSURFACE_DESC&) override { Note("scene-reset"); }
    void SceneLoseDevice() override { Note("scene-lose"); }
    void SceneDestroyDevice() override { Note("scene-destroy"); }
    void SceneRender(IDirect3DDevice9* device) override
    {
        Note("render");
        // Kept so that GuiRender, which runs later in the same frame, can read the render state
        // the scene left behind.
        sceneDevice3d = device;
        if (sceneWireframe)
            device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
        // The count is raised before the compare, so the first frame is 1 and closeAfterFrames 2
        // closes after the second render. The close is posted, so Run picks it up from the queue.
        if (++frames == closeAfterFrames)
            PostMessageA(window, WM_CLOSE, 0, 0);
    }
    bool SceneHasDevice() override { return sceneDevice; }
    void SceneFollowNextFish() override { Note("follow"); }
    void SceneDropFood() override { Note("food"); }
    bool SceneFreeRoam() override { return freeRoam; }
    void SceneSetSoundEnabled(bool on) override { Note(on ? "sound-on" : "sound-off"); }
    void CatalogueCreateDevice(const D3DSURFACE_DESC&) override
    {
        Note("scene-create");
        if (atDeviceCreation)
            atDeviceCreation();
    }
    void ReleaseSurface() override { Note("release-surface"); }
    void LoadGuiInfoTable() override { Note("gui-info"); }
    void PublishGuiWindow(HWND window, HINSTANCE) override { guiWindow = window; }
    // Notes "layout-window" or "layout" depending on whether a window is asked for. Only the
    // window form resizes anything.
    void LoadLayout(bool createWindow, const char*, bool) override
    {
        Note(createWindow ? "layout-window" : "layout");
        // The GUI gives its own window the layout's size and place.
        const RECT& r = layoutWindow;
        // Only with a window requested, a published GUI window and a non-empty rectangle. Width
        // and height come from the corners, so {340, 332, 940, 692} gives 600 by 360 at 340,332.
        if (createWindow && guiWindow && r.right > r.left)
            SetWindowPos(guiWindow, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    void GuiRender() override
    {
        Note("gui");
        // Stays 0 if no scene frame has run yet, because there is then no device to ask.
        if (sceneDevice3d)
            sceneDevice3d->GetRenderState(D3DRS_FILLMODE, &guiFillMode);
        if (++guiFrames == closeAfterGuiFrames)
            PostMessageA(window, WM_CLOSE, 0, 0);
    }
    bool RouteKeyMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        Note("key:" + Hex(message));
        // Tells the app whether the overlay used the key. True is what keeps F, Tab and T from
        // acting as scene commands in the tests.
        return keyUsed;
    }
    bool TextFieldTakesKey(WPARAM) override { return typing; }
    void RouteMouseMessage(HWND, UINT message, WPARAM, LPARAM) override { Note("mouse:" + Hex(message)); }
    void SyncMusicPanel() override { Note("sync"); }
    void RunMenuAction(int item) override { Note("menu:" + std::to_string(item)); }
    void ToggleToolMenu(int, int) override { Note("toggle-menu"); }
    void ReopenToolMenu(bool) override { Note("reopen-menu"); }
    void UpdateCursorShape(bool) override { Note("cursor-shape"); }
    bool IsPopupMenuOpen() override { return menuOpen; }
    bool OverlayHoldsMouse() override { return holdsMouse; }
    void SetToolCursor(int cursor) override { Note("tool-cursor:" + std::to_string(cursor)); }
    void PlaceToolMenuCentre(int x, int y) override
    {
        Note("centre:" + std::to_string(x) + "," + std::to_string(y));
    }
    bool CaptionOverlayActive() override { return captionActive; }
    void PlaylistInit(HWND, const char*) override { Note("playlist-init"); }
    void PlayNext() override { Note("play-next"); }
    int PlaylistCurrentIndex() override { return currentIndex; }
    void SavePlaylistIfModified() override { Note("playlist-save"); }
    void StoreResumePoint() override { Note("resume-point"); }
    void HandleGraphEvents() override { Note("graph"); }
    void RewindPlayer() override { Note("rewind"); }

private:
    // Private, so the log only changes through the hooks; tests read and clear calls directly.
    void Note(const std::string& call) { calls.push_back(call); }
    // The scene render counter behind closeAfterFrames. It is private and never reset.
    int frames = 0;
};

class SaverAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lets the app make a device and run frames on a real window without drawing anything.
        platform::d3d9::UseNullRenderer(true);
        RegisterProgramResources();
        // These globals are shared by every test. They are reset here so one test's mode, settings
        // or visible panels do not leak into the next.
        g_UserSet->Reset();
        g_SaverMode = SaverMode::Run;
        g_ModeText = "s";
        // Each test gets its own temporary folder, given with a trailing slash, so the settings
        // record is written there.
        g_DataFolder.Set((m_data.path() + "/").c_str());
        g_HelpVisible = g_StatisticsVisible = g_SettingsWindowFlag = false;
        // The thread's message queue outlives each test. Emptying it keeps an earlier test's
        // WM_CLOSE or input away from ClosePosted and Run.
        DropMessages();
    }
    void TearDown() override
    {
        DropMessages();
        g_DataFolder.Set("");
        platform::d3d9::UseNullRenderer(false);
    }

    // A windowed saver on the recorder, its device made; its window closes when it is dropped.
    struct Closer {
        // MainWindow is null once a run has ended (the Esc test checks this), so only a window
        // that is still open gets a close. That close comes before delete, so the app still
        // handles its own shutdown.
        void operator()(SaverApp* app) const
        {
            if (app->MainWindow())
                SendMessageA(app->MainWindow(), WM_CLOSE, 0, 0);
            delete app;
        }
    };
    using Saver = std::unique_ptr<SaverApp, Closer>;
    Saver Start()
    {
        Saver app(new SaverApp(&peers));
        // A visible popup with no parent and an empty rectangle. The loading test shows this ends
        // up as a 640 by 480 window.
        app->SetStartWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT {0, 0, 0, 0}, true);
        // EXPECT rather than ASSERT, so a failed Create still returns the app and later checks
        // report the damage.
        EXPECT_EQ(app->Create(nullptr), S_OK);
        // Only now does the recorder know which window its render hooks must close.
        peers.window = app->MainWindow();
        return app;
    }

    static void DropMessages()
    {
        MSG msg;
        // Removes every message of the thread, for any window, until the queue is empty.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { }
    }
    // Whether a WM_CLOSE waits in the queue (taken out).
    static bool ClosePosted()
    {
        MSG msg;
        // Looks at WM_CLOSE only and removes it, so each close is counted once. Callers that check
        // more than once must keep the earlier result, as the mouse test does with closed ||.
        return PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
    }

    std::string SettingsFile() const { return m_data.file("UserSet"); }

    RecordingPeers peers;

private:
    TempDir m_data;
};

TEST_F(SaverAppTest, TheMessageRoadSendsEachMessageWhereItBelongsInOrder)
{
    // One app takes every case in turn, so the cases depend on each other. For example, the second
    // Space closes the settings window the first one opened.
    auto app = Start();
    const HWND window = app->MainWindow();
    const struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool menuOpen;
        bool holdsMouse;
        bool keyUsed;
        bool sceneDevice;
        const char* calls;
        LRESULT result; // -1: not checked
    } cases[] = {
        {"key up to the overlay", WM_KEYUP, 'A', 0, false, false, false, true, "scene:0101 key:0101", -1},
        {"IME text stays with the overlay", WM_IME_COMPOSITION, 0, 0, false, false, false, true,
            "scene:010F key:010F", 0},
        {"Tab follows the next fish", WM_KEYDOWN, VK_TAB, 0, false, false, false, true,
            "scene:0100 key:0100 follow", -1},
        {"F drops food", WM_KEYDOWN, 'F', 0, false, false, false, true, "scene:0100 key:0100 food", -1},
        {"F without a scene device does nothing", WM_KEYDOWN, 'F', 0, false, false, false, false,
            "scene:0100 key:0100", -1},
        {"a key the overlay used is no scene command", WM_KEYDOWN, 'F', 0, false, false, true, true,
            "scene:0100 key:0100", -1},
        {"Tab used by the overlay", WM_KEYDOWN, VK_TAB, 0, false, false, true, true, "scene:0100 key:0100",
            -1},
        {"mouse move", WM_MOUSEMOVE, 0, MAKELPARAM(-5, 20), false, false, false, true,
            "scene:0200 mouse:0200", -1},
        {"left click", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4), false, false, false, true,
            "scene:0201 mouse:0201", -1},
        {"right click", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, -2), false, false, false, true,
            "scene:0204 mouse:0204", -1},
        {"wheel", WM_MOUSEWHEEL, 0, 0, false, false, false, true, "scene:020A mouse:020A", -1},
        {"an open tool menu keeps messages from the scene", WM_MOUSEMOVE, 0, 0, true, false, false, true,
            "mouse:0200", -1},
        {"a drag of the overlay keeps messages from the scene", WM_LBUTTONUP, 0, 0, false, true, false, true,
            "mouse:0202", -1},
        {"player events store the playlist index", SaverApp::kMessageGraphEvent, 0, 0, false, false, false,
            true, "scene:8003 graph", 0},
        {"the next title", SaverApp::kMessagePlayNext, 0, 0, false, false, false, true,
            "scene:8004 play-next sync", 0},
        {"Space opens the settings window", WM_COMMAND, SaverApp::kCommandToolMode, 0, false, false, false,
            true, "scene:0111 centre:320,240 menu:2 tool-cursor:0 cursor-shape", -1},
        {"Space again closes it", WM_COMMAND, SaverApp::kCommandToolMode, 0, false, false, false, true,
            "scene:0111 menu:9022 tool-cursor:3 cursor-shape reopen-menu", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the recorder's log and answers are reset per case. The app's own state carries
        // over.
        peers.calls.clear();
        peers.menuOpen = c.menuOpen;
        peers.holdsMouse = c.holdsMouse;
        peers.keyUsed = c.keyUsed;
        peers.sceneDevice = c.sceneDevice;
        const LRESULT result = SendMessageA(window, c.message, c.wParam, c.lParam);
        EXPECT_EQ(peers.Only({"scene", "key", "mouse", "follow", "food", "graph", "play", "sync", "menu",
                      "centre", "tool", "cursor", "reopen"}),
            c.calls);
        if (c.result != -1) {
            EXPECT_EQ(result, c.result);
        }
    }
    // The graph event copied PlaylistCurrentIndex (7) into the settings record.
    EXPECT_EQ(g_UserSet->playlistIndex, 7);
    // MAKELPARAM(30, -2) stores -2 as an unsigned word. Expecting -2 and not 65534 shows the right
    // click is read as signed coordinates.
    EXPECT_EQ(g_RightClickPoint.x, 30);
    EXPECT_EQ(g_RightClickPoint.y, -2);
    // The later messages carried lParam 0, so the pointer position ends at 0 rather than the -5 of
    // the first move.
    EXPECT_EQ(g_MouseX, 0);
    // The two Space cases opened the settings window and then closed it again.
    EXPECT_FALSE(g_SettingsWindowFlag);
    // None of these messages asked the saver to end.
    EXPECT_FALSE(ClosePosted());
}

TEST_F(SaverAppTest, KeysAndCommandsSwitchHelpAndStatistics)
{
    auto app = Start();
    const HWND window = app->MainWindow();
    // The low word holds -5 as 0xFFFB. Expecting -5 shows the app reads it back as signed.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 20));
    EXPECT_EQ(g_MouseX, -5);
    EXPECT_EQ(g_MouseY, 20);

    SendMessageA(window, WM_KEYDOWN, 'T', 0);
    EXPECT_TRUE(g_StatisticsVisible);
    peers.keyUsed = true;
    // With the overlay claiming the key, T does not toggle, so the panel stays shown.
    SendMessageA(window, WM_KEYDOWN, 'T', 0);
    EXPECT_TRUE(g_StatisticsVisible) << "the overlay used the key";
    peers.keyUsed = false;
    // Once the overlay lets the key go, T toggles the panel off.
    SendMessageA(window, WM_KEYDOWN, 'T', 0);
    EXPECT_FALSE(g_StatisticsVisible);

    SendMessageA(window, WM_COMMAND, SaverApp::kCommandHelp, 0);
    EXPECT_TRUE(g_HelpVisible);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(g_HelpVisible) << "a click hides the help page";
    SendMessageA(window, WM_COMMAND, SaverApp::kCommandHelp, 0);
    peers.captionActive = true;
    // With the caption overlay active, this help command would have hidden the page but is held
    // back.
    SendMessageA(window, WM_COMMAND, SaverApp::kCommandHelp, 0);
    EXPECT_TRUE(g_HelpVisible) << "commands wait while the caption overlay shows";
    peers.captionActive = false;
    // Once the caption overlay is gone, the hide command takes the page away.
    SendMessageA(window, WM_COMMAND, SaverApp::kCommandHideHelp, 0);
    EXPECT_FALSE(g_HelpVisible);
}

TEST_F(SaverAppTest, OnlyTheSceneIsDrawnInWireFrame)
{
    // The scene switches its device to wire frame on every frame, and the run closes after the
    // second one.
    peers.sceneWireframe = true;
    peers.closeAfterFrames = 2;
    auto app = Start();
    EXPECT_EQ(app->Run(), 0);
    // The GUI still found solid fill, so the app puts the fill mode back between scene and GUI.
    EXPECT_EQ(peers.guiFillMode, DWORD(D3DFILL_SOLID));
}

TEST_F(SaverAppTest, KeysTypedIntoATextFieldReachOnlyTheField)
{
    auto app = Start();
    const HWND window = app->MainWindow();
    peers.typing = true;
    // Outside a text field, each of these keys means something to the scene or the app. While
    // typing, each reaches only the key router: no scene, food or follow entry is logged.
    for (WPARAM key : {WPARAM('F'), WPARAM('T'), WPARAM('W'), WPARAM(VK_TAB)}) {
        SCOPED_TRACE(key);
        peers.calls.clear();
        SendMessageA(window, WM_KEYDOWN, key, 0);
        EXPECT_EQ(peers.Only({"scene", "key", "food", "follow"}), "key:0100");
    }
    EXPECT_FALSE(g_StatisticsVisible);
    peers.calls.clear();
    SendMessageA(window, WM_KEYUP, 'W', 0);
    // Releases are not held back, so the scene never keeps a key it saw go down.
    EXPECT_EQ(peers.Only({"scene", "key"}), "scene:0101 key:0101") << "the scene hears every release";
}

TEST_F(SaverAppTest, SpaceTypedIntoATextFieldIsNoCommand)
{
    // From the loop, Space is the tool-mode command that opens the settings, unless a text field
    // takes it as a character.
    for (const bool typing : {true, false}) {
        SCOPED_TRACE(typing ? "typing" : "not typing");
        peers.typing = typing;
        peers.calls.clear();
        g_SettingsWindowFlag = false;
        auto app = Start();
        // guiFrames keeps counting across both loop passes on the same peers, so the limit is
        // three frames past the current count.
        peers.closeAfterGuiFrames = peers.guiFrames + 3;
        // Posted rather than sent, so the key-down passes through Run's loop, where Space becomes
        // the tool-mode command. Sent directly, it would skip that step.
        PostMessageA(app->MainWindow(), WM_KEYDOWN, VK_SPACE, 0x00390001);
        EXPECT_EQ(app->Run(), 0);
        // menu:2 is the settings-window action, as in the message-road test. It must not appear
        // while a text field takes the key.
        EXPECT_EQ(peers.Only({"key:0100", "menu:2"}), typing ? "key:0100" : "menu:2");
        EXPECT_EQ(g_SettingsWindowFlag, !typing);
    }
}

TEST_F(SaverAppTest, MouseMovementClosesOnlyTheSaverSwitchWithItsSetting)
{
    // In mode "s" with the setting on, 11 cursor steps close the saver and 10 do not, whether or
    // not the pointer moved at start. A still cursor, the setting off, or the modes "S", "" and
    // "tT" never close.
    const struct Case {
        const char* modeText;
        bool closeOnMove;
        int moves;
        bool moved;
        bool closes;
        // The pointer stood elsewhere while the window came up; the window's appearance under it
        // brings one mouse message that finds it where it stands.
        bool movedAtStart;
    } cases[] = {
        {"s", true, 11, true, true, false},
        {"s", true, 10, true, false, false},
        {"s", true, 11, true, true, true},
        {"s", true, 10, true, false, true},
        {"s", true, 11, false, false, false}, // the cursor stayed put
        {"s", false, 30, true, false, false},
        {"S", true, 30, true, false, false},
        {"", true, 30, true, false, false},
        {"tT", true, 30, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.modeText) + " moves " + std::to_string(c.moves)
            + (c.movedAtStart ? " after a move at the start" : ""));
        g_ModeText = c.modeText;
        // Only the close-on-move flag is set in flags1; every other flag is cleared.
        g_UserSet->flags1 = c.closeOnMove ? UserSetRecord::kFlagCloseOnMouseMove : 0;
        // Puts the cursor at a known spot before the window exists, so the first step to 101 is a
        // move of one pixel.
        SetCursorPos(100, 100);
        // Runs inside Create, so the cursor jumps to 300,200 while the window comes up.
        peers.atDeviceCreation = [&] {
            if (c.movedAtStart)
                SetCursorPos(300, 200);
        };
        auto app = Start();
        const HWND window = app->MainWindow();
        if (c.movedAtStart)
            SendMessageA(window, WM_MOUSEMOVE, 0, 0);
        // Start itself might already have posted a close, so the check begins before the first
        // step.
        bool closed = ClosePosted();
        for (int i = 0; i < c.moves; ++i) {
            if (c.moved)
                SetCursorPos(101 + i, 100);
            // Only the first of these finds the cursor moved.
            for (UINT message : {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP})
                SendMessageA(window, message, 0, 0);
            closed = closed || ClosePosted();
            // Every step before the last must leave the saver open, which pins the threshold: with
            // 11 moves, the close comes exactly at the 11th.
            if (i < c.moves - 1) {
                EXPECT_FALSE(closed) << "closed at move " << i + 1;
            }
        }
        EXPECT_EQ(closed, c.closes);
    }
}

TEST_F(SaverAppTest, EscAndAltXEndTheRunThroughTheCloseSoTheSettingsAreSaved)
{
    const struct Case {
        const char* what;
        UINT message;
        WPARAM key;
        bool direct; // sent to the window, past the accelerators
    } cases[] = {
        {"Esc", WM_KEYDOWN, VK_ESCAPE, false},
        {"Alt+X", WM_SYSKEYDOWN, 'X', false},
        {"an Esc key message that reaches the window", WM_KEYDOWN, VK_ESCAPE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first, so the file read afterwards must have been written by this run.
        std::filesystem::remove(SettingsFile());
        peers.calls.clear();
        auto app = Start();
        // The run changed a setting: the player reported its current title.
        SendMessageA(app->MainWindow(), SaverApp::kMessageGraphEvent, 0, 0);
        // The direct case goes to the window procedure itself. The posted cases go through Run's
        // loop and its accelerators.
        if (c.direct)
            SendMessageA(app->MainWindow(), c.message, c.key, 0);
        else
            PostMessageA(app->MainWindow(), c.message, c.key, 0x20000000);
        EXPECT_EQ(app->Run(), 0);
        // The window is gone once Run returns, so the Closer sends nothing more.
        EXPECT_EQ(app->MainWindow(), nullptr);
        // The shutdown steps must all run, in this order, whichever way the run was ended.
        EXPECT_EQ(peers.Only({"release-surface", "playlist-save", "resume-point", "rewind", "sound-off"}),
            "release-surface playlist-save resume-point rewind sound-off");

        std::string bytes;
        ASSERT_TRUE(ReadFile(SettingsFile(), &bytes));
        // The whole record must be written. Its size is checked against kSize before the bytes are
        // copied into a UserSetRecord.
        ASSERT_EQ(bytes.size(), UserSetRecord::kSize);
        UserSetRecord saved;
        std::memcpy(&saved, bytes.data(), bytes.size());
        EXPECT_EQ(saved.playlistIndex, 7);
    }
}

TEST_F(SaverAppTest, APreviewNeitherLoadsNorSavesThePlaylist)
{
    g_SaverMode = SaverMode::Preview;
    g_ModeText = "pP";
    auto app = Start();
    // The preview is closed without ever running its loop.
    SendMessageA(app->MainWindow(), WM_CLOSE, 0, 0);
    // A preview makes no playlist call at all: no init, no save, no resume point and no rewind.
    EXPECT_EQ(peers.Only({"playlist", "resume-point", "rewind"}), "");
    // The settings record is still written on the close.
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

TEST_F(SaverAppTest, TheSettingsWindowShowsOnlyTheGuiAndNoScene)
{
    g_SaverMode = SaverMode::Configure;
    g_ModeText = "cC";
    peers.closeAfterGuiFrames = 3;
    // A rectangle 600 wide and 360 high, placed at 340,332. LoadLayout gives it to the GUI window,
    // which here is the main window.
    peers.layoutWindow = RECT {340, 332, 940, 692};
    auto app = Start();
    RECT bounds = {};
    GetWindowRect(app->MainWindow(), &bounds);
    EXPECT_EQ(bounds.left, 340) << "the window keeps the layout's place and size";
    EXPECT_EQ(bounds.top, 332);
    EXPECT_EQ(bounds.right, 940);
    EXPECT_EQ(bounds.bottom, 692);
    // The back buffer follows the window's new width, not the start size.
    EXPECT_EQ(app->BackBufferDesc().Width, 600u);
    EXPECT_EQ(app->Run(), 0);
    // Only the GUI info, the layout with a window and three GUI frames are logged. No scene hook
    // runs, and closeAfterGuiFrames 3 ends the run.
    EXPECT_EQ(peers.Only({"gui-info", "layout-window", "scene-reset", "scene-lose", "scene-destroy", "render",
                  "gui"}),
        "gui-info layout-window gui gui gui");
}

TEST_F(SaverAppTest, DeviceLossInTheMiddleOfARunRecoversWithTheHooksInOrder)
{
    peers.closeAfterFrames = 6;
    auto app = Start();
    platform::d3d9::ScheduleDeviceLoss(app->Device(), 3, 2);
    EXPECT_EQ(app->Run(), 0);
    // Three frames, then a loss recovered by lose followed by reset, then three more frames, then
    // shutdown's lose and destroy. The six renders match closeAfterFrames.
    EXPECT_EQ(peers.Only({"scene-", "render"}),
        "scene-create scene-reset render render render scene-lose scene-reset render render render "
        "scene-lose scene-destroy");
    EXPECT_FALSE(app->FatalErrorShown()) << "every device object was let go before the release";
    // The first title was asked for once the loop ran.
    EXPECT_EQ(peers.Only({"playlist-init", "play-next"}), "playlist-init play-next");
}

TEST_F(SaverAppTest, TheLoadingMessageIsPaintedBeforeTheDevice)
{
    // A plain object instead of Start, so the hook can reach app directly and Create's result can
    // be asserted.
    SaverApp app(&peers);
    app.SetStartWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT {0, 0, 0, 0}, true);
    int white = 0;
    int dark = 0;
    // top starts above any possible row and bottom below zero, so min and max take the first and
    // last dark rows.
    int top = 1 << 30;
    int bottom = -1;
    // Runs inside Create at device creation, when the window shows only what was painted before
    // the device existed.
    peers.atDeviceCreation = [&] {
        const platform::WindowPicture* picture = platform::PictureOf(app.MainWindow());
        ASSERT_NE(picture, nullptr);
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x) {
                // Masks off the top byte, keeping the 24 colour bits.
                const uint32_t rgb = picture->pixels[y * picture->width + x] & 0xFFFFFF;
                if (rgb == 0xFFFFFF) {
                    ++white;
                } else if ((rgb & 0xFF) < 0x80) {
                    ++dark;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
    };
    ASSERT_EQ(app.Create(nullptr), S_OK);
    EXPECT_FALSE(app.IsLoading());
    // 640 * 480 * 9 / 10 = 276480 pixels, so at least nine tenths of the window must be pure
    // white.
    EXPECT_GT(white, 640 * 480 * 9 / 10) << "a white window";
    EXPECT_GT(dark, 50) << "with its text";
    // All dark rows must lie within 40 rows of row 240, the middle of a 480-row window.
    EXPECT_GT(top, 240 - 40) << "on one line across the middle";
    EXPECT_LT(bottom, 240 + 40);
    SendMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
}

TEST_F(SaverAppTest, OnlyDevicesThatCanRunTheShadersAreAccepted)
{
    SaverApp app(&peers);
    const DWORD pure = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    // A HAL device with vertex shaders 1.1 or above passes with hardware or mixed processing, but
    // not with software or a pure device. Shaders 1.0 pass only with software processing, and a
    // reference device only with software.
    const struct Case {
        D3DDEVTYPE type;
        DWORD vertexShader;
        DWORD flags;
        bool accepted;
    } cases[] = {
        {D3DDEVTYPE_HAL, D3DVS_VERSION(1, 1), D3DCREATE_HARDWARE_VERTEXPROCESSING, true},
        {D3DDEVTYPE_HAL, D3DVS_VERSION(3, 0), D3DCREATE_MIXED_VERTEXPROCESSING, true},
        {D3DDEVTYPE_HAL, D3DVS_VERSION(3, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING, false},
        {D3DDEVTYPE_HAL, D3DVS_VERSION(3, 0), pure, false},
        {D3DDEVTYPE_HAL, D3DVS_VERSION(1, 0), D3DCREATE_HARDWARE_VERTEXPROCESSING, false},
        {D3DDEVTYPE_HAL, D3DVS_VERSION(1, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING, true},
        {D3DDEVTYPE_REF, D3DVS_VERSION(3, 0), D3DCREATE_HARDWARE_VERTEXPROCESSING, false},
        {D3DDEVTYPE_REF, D3DVS_VERSION(3, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING, true},
    };
    for (const Case& c : cases) {
        D3DCAPS9 caps = {};
        caps.DeviceType = c.type;
        caps.VertexShaderVersion = c.vertexShader;
        // Only the caps' device type and shader version are set; every other field is zero. On
        // failure the message prints the type, the shader version in hex and the flags.
        EXPECT_EQ(SUCCEEDED(app.AcceptDevice(caps, c.flags, D3DFMT_X8R8G8B8)), c.accepted)
            << c.type << " " << std::hex << c.vertexShader << " " << c.flags;
    }
}

} // namespace
} // namespace tmtest
