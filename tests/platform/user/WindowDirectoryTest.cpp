// The window directory: another program's windows are found by class and title, get messages
// with replies, and vanish from the directory when their program ends, however it ends.
// The other program is this test program started again to run DirectoryPeer.DISABLED_Serve.

#include "platform/win32/user/WindowDirectory.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

constexpr char kClass[] = "VZ D3D Window";
constexpr char kTitle[] = "Brinewave Tidemere";

// ---- the peer program ----

bool g_gotPosted = false;

// The peer's answers. WM_APP + 7 returns wParam * 1000 + lParam, so (3, 4) gives 3004, proving
// both parameters crossed. WM_APP + 8 records that a posted message arrived, and WM_APP + 9
// reports it.
LRESULT CALLBACK PeerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_APP + 7:
        return static_cast<LRESULT>(wParam * 1000 + static_cast<WPARAM>(lParam));
    case WM_APP + 8:
        g_gotPosted = true;
        return 0;
    case WM_APP + 9:
        return g_gotPosted ? 1 : 0;
    case WM_DESTROY:
        // Quitting on WM_DESTROY ends the GetMessageA loop, so the peer exits once its main window
        // is destroyed.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

TEST(DirectoryPeer, DISABLED_Serve)
{
    const char* runtime = std::getenv("TM_PEER_RUNTIME");
    const char* ready = std::getenv("TM_PEER_READY");
    ASSERT_TRUE(runtime && ready);
    setenv("XDG_RUNTIME_DIR", runtime, 1); // the starter's directory, not this run's private one
    WNDCLASSA wc {};
    wc.lpfnWndProc = PeerProcedure;
    wc.lpszClassName = kClass;
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND main
        = CreateWindowExA(0, kClass, kTitle, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(main);
    // The child lets the starter check that another program's children are enumerated and that a
    // child is never found as a top-level window.
    ASSERT_TRUE(CreateWindowExA(
        0, kClass, "inner", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, nullptr, nullptr, nullptr));
    // The ready file is written only after both windows exist, so the starter never searches
    // before their entries are there.
    std::ofstream(ready) << "ready";
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    // The peer's exit code therefore also tells whether the posted message arrived before the
    // close.
    EXPECT_TRUE(g_gotPosted);
}

// ---- the starter ----

class Peer {
public:
    // Starts this test program again as the peer, passing the starter's runtime folder so both use
    // the same directory. It then waits until the peer writes its ready file.
    Peer()
    {
        const std::string readyFile = m_dir.file("ready");
        m_pid = tmtest::SpawnSelf("DirectoryPeer.DISABLED_Serve",
            {std::string("TM_PEER_RUNTIME=") + std::getenv("XDG_RUNTIME_DIR"), "TM_PEER_READY=" + readyFile});
        m_ready = m_pid > 0 && tmtest::WaitFor([&] { return std::filesystem::exists(readyFile); }, 10000, 10);
    }
    ~Peer()
    {
        // Kills and reaps a peer that is still running. Wait and Kill set m_pid to -1, so this
        // never signals a process that was already reaped and whose id may since be reused.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool ready() const { return m_ready; }
    pid_t pid() const { return m_pid; }
    // Waits for the peer to end; its exit code (-1 when a signal ended it or it did not end in time).
    int Wait()
    {
        const int code = tmtest::WaitForExit(m_pid, 10000);
        m_pid = -1;
        return code;
    }
    void Kill()
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    tmtest::TempDir m_dir;
    pid_t m_pid = -1;
    bool m_ready = false;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// The directory's entry files that belong to a process.
std::vector<std::string> EntryFiles(pid_t pid)
{
    std::vector<std::string> names;
    // An entry of the process is a file whose name starts with "w-" and whose text holds a line
    // "pid=<pid>".
    for (auto& item : std::filesystem::directory_iterator(platform::user::DirectoryFolder())) {
        const std::string name = item.path().filename().string();
        std::string text;
        if (name.rfind("w-", 0) == 0 && tmtest::ReadFile(item.path().string(), &text)
            && text.find("\npid=" + std::to_string(pid) + "\n") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

TEST(WindowDirectory, AnotherProgramsWindowIsFoundAndAnswers)
{
    Peer peer;
    ASSERT_TRUE(peer.ready());

    HWND found = FindWindowExA(nullptr, nullptr, "vz d3d WINDOW", "BRINEWAVE tidemere");
    ASSERT_NE(found, nullptr) << "class and title match without regard to case";
    EXPECT_TRUE(IsWindow(found));
    char text[64] = {};
    GetClassNameA(found, text, sizeof(text));
    EXPECT_STREQ(text, kClass);
    GetWindowTextA(found, text, sizeof(text));
    EXPECT_STREQ(text, kTitle);
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(found, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.pid()));
    // A window with no popups is its own last active popup.
    EXPECT_EQ(GetLastActivePopup(found), found);
    EXPECT_FALSE(IsIconic(found));

    std::vector<HWND> top;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&top));
    EXPECT_NE(std::find(top.begin(), top.end(), found), top.end());
    std::vector<HWND> children;
    EnumChildWindows(found, CollectWindow, reinterpret_cast<LPARAM>(&children));
    ASSERT_EQ(children.size(), 1u);
    GetWindowTextA(children[0], text, sizeof(text));
    EXPECT_STREQ(text, "inner");
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, kClass, "inner"), nullptr) << "a child is no top-level window";

    // 3 * 1000 + 4.
    EXPECT_EQ(SendMessageA(found, WM_APP + 7, 3, 4), 3004);
    // Parameters that would be pointers in the other program never travel.
    EXPECT_EQ(SendMessageA(found, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("hijacked")), 0);
    // The title is unchanged, so the refused WM_SETTEXT had no effect in the peer.
    GetWindowTextA(found, text, sizeof(text));
    EXPECT_STREQ(text, kTitle);
    EXPECT_TRUE(PostMessageA(found, WM_APP + 8, 0, 0));
    // A posted message arrives some time later; sent ones may overtake it, as on Windows.
    bool delivered = false;
    // Polls up to 500 times, 10 ms apart, because only sent messages get an answer that shows when
    // the posted one arrived.
    for (int i = 0; i < 500 && !delivered; ++i) {
        delivered = SendMessageA(found, WM_APP + 9, 0, 0) == 1;
        if (!delivered)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(BringWindowToTop(found));
    EXPECT_TRUE(SetForegroundWindow(found));

    // DefWindowProc destroys the window on WM_CLOSE, and the resulting WM_DESTROY posts the quit
    // that ends the peer.
    SendMessageA(found, WM_CLOSE, 0, 0);
    // Saved first because Wait sets the peer's pid to -1.
    const pid_t peerPid = peer.pid();
    EXPECT_EQ(peer.Wait(), 0) << "the peer saw the posted message and ended through WM_DESTROY";
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, kClass, kTitle), nullptr);
    EXPECT_FALSE(IsWindow(found));
    EXPECT_TRUE(EntryFiles(peerPid).empty()) << "a program that ends removes its entries";
}

TEST(WindowDirectory, KilledProgramsEntriesNeverMatchAndAreRemoved)
{
    Peer peer;
    ASSERT_TRUE(peer.ready());
    HWND found = FindWindowExA(nullptr, nullptr, kClass, kTitle);
    ASSERT_NE(found, nullptr);
    const pid_t peerPid = peer.pid();
    // Two entries: the main window and its child.
    ASSERT_EQ(EntryFiles(peerPid).size(), 2u);
    peer.Kill();
    // Right after the kill the entries are still there. The lookups that follow find their owner
    // gone, ignore them and remove them, as the last check shows.
    EXPECT_EQ(EntryFiles(peerPid).size(), 2u) << "nobody cleaned up for the killed program";
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, kClass, kTitle), nullptr);
    std::vector<HWND> top;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&top));
    EXPECT_EQ(std::find(top.begin(), top.end(), found), top.end());
    EXPECT_FALSE(IsWindow(found));
    // A message sent to a window of a dead program gets 0.
    EXPECT_EQ(SendMessageA(found, WM_APP + 7, 1, 1), 0);
    EXPECT_TRUE(EntryFiles(peerPid).empty());
}

TEST(WindowDirectory, ForgedEntriesWithoutALiveOwnerAreIgnored)
{
    const std::string folder = platform::user::DirectoryFolder();
    ASSERT_FALSE(folder.empty());
    // An owner that never held its lock file, and one whose lock file is missing.
    std::ofstream(folder + "/p-1-stale.lock") << "";
    std::ofstream(folder + "/w-4000000100000001")
        << "hwnd=4000000100000001\nproc=1-stale\nclass=" << kClass << "\ntitle=Ghost\n";
    std::ofstream(folder + "/w-4000000100000002")
        << "hwnd=4000000100000002\nproc=1-gone\nclass=" << kClass << "\ntitle=Ghost\n";
    // Garbage is not an entry at all.
    std::ofstream(folder + "/w-junk") << "\x01\x02 no entry";
    // The lookup skips both ghosts and deletes them together with the unheld lock file. The junk
    // file is left in place, so the test removes it itself.
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, kClass, "Ghost"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder + "/w-4000000100000001"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/w-4000000100000002"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/p-1-stale.lock"));
    std::filesystem::remove(folder + "/w-junk");
}

TEST(WindowDirectory, EachDisplayHasAFolderOfItsOwn)
{
    const struct Case {
        const char* x11;
        const char* wayland;
        const char* folder;
    } cases[] = {
        {":0", nullptr, "display-:0"},
        {":0.1", nullptr, "display-:0"},
        {"unix:0", nullptr, "display-:0"},
        {":1", "wayland-0", "display-:1"},
        {"my.host:10.0", nullptr, "display-my.host:10"},
        {"../x/:2", nullptr, "display-.._x_:2"},
        {"", "wayland-1", "display-wayland-wayland-1"},
        {nullptr, nullptr, "display-none"},
    };
    // The cases show these rules. The X11 name wins over Wayland when it is set and non-empty, and
    // the screen number and a "unix" prefix are dropped (":0.1" and "unix:0" both give ":0"). "/"
    // becomes "_", an empty X11 name falls back to Wayland, and with neither set the name is
    // "display-none".
    for (const Case& c : cases)
        EXPECT_EQ(platform::user::DisplayFolderName(c.x11, c.wayland), c.folder)
            << (c.x11 ? c.x11 : "(none)");
}

TEST(WindowDirectory, OnlyPlainNumbersTravel)
{
    using platform::user::AcceptsFromOtherProcess;
    struct Case {
        UINT message;
        LPARAM lParam;
        bool accepted;
    } cases[] = {
        {WM_APP + 15, 0, true},
        {WM_CLOSE, 0, true},
        {WM_USER + 1, 12345, true},
        {WM_WININICHANGE, 0, true},
        {WM_WININICHANGE, 0x1000, false},
        {WM_SETTEXT, 0x1000, false},
        {WM_GETTEXT, 0x1000, false},
        {WM_CREATE, 0x1000, false},
        {WM_GETMINMAXINFO, 0x1000, false},
        {WM_PAINT, 0, false},
    };
    // The cases show these rules. WM_WININICHANGE passes with lParam 0 but not with 0x1000.
    // WM_SETTEXT, WM_GETTEXT, WM_CREATE and WM_GETMINMAXINFO are refused when they carry a value,
    // and WM_PAINT is refused even with 0.
    for (const auto& c : cases)
        EXPECT_EQ(AcceptsFromOtherProcess(c.message, 0, c.lParam), c.accepted) << c.message;
}

TEST(WindowDirectory, OwnWindowsAreFoundToo)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DirectoryOwn";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(
        0, "DirectoryOwn", "Own", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND child
        = CreateWindowExA(0, "DirectoryOwn", "Inside", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    HWND grandchild
        = CreateWindowExA(0, "DirectoryOwn", "Deep", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    // Class and title match regardless of case here too, and a parent handle limits the search to
    // that window's children.
    EXPECT_EQ(FindWindowA("directoryown", "own"), top);
    EXPECT_EQ(FindWindowExA(top, nullptr, nullptr, "inside"), child);
    std::vector<HWND> all;
    EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&all));
    // The grandchild is listed after the child it belongs to.
    EXPECT_EQ(all, (std::vector<HWND> {child, grandchild})) << "children at any depth";
    // Destroying the top window also destroys its descendants.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(grandchild));
    // Unregistering lets the class be registered again later in the same process.
    UnregisterClassA("DirectoryOwn", nullptr);
}

} // namespace
