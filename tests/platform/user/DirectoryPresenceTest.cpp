// Where a program keeps its presence in the window directory, and what stays of it: the folders it
// passes over for one in the home, the files of dead programs that a start clears away, and a
// presence that cannot be had where it was meant to be (no thread, no entry written), which leaves
// nothing behind and says so. Other programs are this test program started again to run
// PresencePeer.DISABLED_*.

#include "platform/win32/user/DirectoryFolders.h"
#include "platform/win32/user/WindowDirectory.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace directory_presence {

namespace fs = std::filesystem;

constexpr char kClass[] = "PresencePeer";

LRESULT CALLBACK PeerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A top-level window of this program: the first one sets up its presence.
HWND CreatePeerWindow(const char* title)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = PeerProcedure;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    return CreateWindowExA(0, kClass, title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
}

std::string Hex(HWND hwnd)
{
    char text[32];
    std::snprintf(
        text, sizeof(text), "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

// The files of the window directory (in any of its folders) that belong to a process: its process
// files and the entries of its windows.
std::vector<std::string> FilesOf(pid_t pid)
{
    std::vector<std::string> found;
    const std::string processFiles = "p-" + std::to_string(pid) + "-";
    for (const std::string& folder : platform::user::DirectoryFolders()) {
        for (auto& item : fs::directory_iterator(folder)) {
            const std::string name = item.path().filename().string();
            std::string text;
            const bool entryOfIt = name.rfind("w-", 0) == 0 && item.is_regular_file()
                && tmtest::ReadFile(item.path().string(), &text)
                && text.find("\npid=" + std::to_string(pid) + "\n") != std::string::npos;
            if (name.rfind(processFiles, 0) == 0 || entryOfIt)
                found.push_back(item.path().string());
        }
    }
    return found;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// ---- the peers

// The starter's directory, not this run's private one.
void UseStartersFolders()
{
    setenv("XDG_RUNTIME_DIR", std::getenv("TM_PEER_RUNTIME"), 1);
    setenv("XDG_CACHE_HOME", std::getenv("TM_PEER_CACHE"), 1);
}

void ServeUntilClosed()
{
    std::ofstream(std::getenv("TM_PEER_READY")) << "ready";
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
}

// A start: it sets up its presence and waits to be closed.
TEST(PresencePeer, DISABLED_Start)
{
    UseStartersFolders();
    ASSERT_TRUE(CreatePeerWindow("Started"));
    ServeUntilClosed();
}

// A start where no thread can be had (as under a low address-space limit): its window does
// without a presence, nothing of one stays, and it says so once.
TEST(PresencePeer, DISABLED_StartWithoutThreads)
{
    UseStartersFolders();
    pthread_attr_t unaffordable;
    pthread_attr_init(&unaffordable);
    pthread_attr_setstacksize(&unaffordable, size_t(1) << 47); // more than an address space holds
    ASSERT_EQ(pthread_setattr_default_np(&unaffordable), 0);
    testing::internal::CaptureStderr();
    HWND window = CreatePeerWindow("Threadless");
    SetWindowTextA(window, "Threadless still");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(window);
    EXPECT_TRUE(FilesOf(getpid()).empty());
    EXPECT_EQ(Count(said, "the window directory cannot be used"), 1u) << said;
    EXPECT_NE(said.find("no thread"), std::string::npos) << said;
    DestroyWindow(window);
}

// A start whose first folder takes no entry: its presence moves on to the next folder.
TEST(PresencePeer, DISABLED_StartWhereNoEntryCanBeWritten)
{
    UseStartersFolders();
    HWND window = CreatePeerWindow("Unwritten");
    ASSERT_TRUE(window);
    const std::string first = platform::user::DirectoryFolder();
    // Where the entry's next version would be written, a folder stands: the write fails.
    fs::create_directory(first + "/w-" + Hex(window) + ".tmp" + std::to_string(getpid()));
    testing::internal::CaptureStderr();
    SetWindowTextA(window, "Moved");
    SetWindowTextA(window, "Moved on");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, "cannot write a window entry in " + first), 1u) << said;
    for (const std::string& file : FilesOf(getpid()))
        EXPECT_NE(file.rfind(first + "/", 0), 0u) << file << " stayed in the folder that takes no entry";
    EXPECT_FALSE(FilesOf(getpid()).empty());
    ServeUntilClosed();
}

// ---- the starter

class Peer {
public:
    explicit Peer(const std::string& test, const std::vector<std::string>& environment = {})
    {
        const std::string readyFile = m_dir.file("ready");
        std::vector<std::string> env {std::string("TM_PEER_RUNTIME=") + std::getenv("XDG_RUNTIME_DIR"),
            "TM_PEER_CACHE=" + tmtest::TestHome() + "/.cache", "TM_PEER_READY=" + readyFile};
        env.insert(env.end(), environment.begin(), environment.end());
        m_pid = tmtest::SpawnSelf("PresencePeer." + test, env);
        m_ready = m_pid > 0 && tmtest::WaitFor([&] { return fs::exists(readyFile); }, 20000, 10);
    }
    ~Peer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool ready() const { return m_ready; }
    pid_t pid() const { return m_pid; }
    int Wait()
    {
        const int code = tmtest::WaitForExit(m_pid, 20000);
        m_pid = -1;
        return code;
    }

private:
    tmtest::TempDir m_dir;
    pid_t m_pid = -1;
    bool m_ready = false;
};

// A place in /tmp of another user is refused, as is a link or a folder open to others put there
// in its name; nothing is made through it, and the home serves instead.
TEST(DirectoryPresence, TheFirstPrivateFolderServesAndTheHomeAfterTheOthers)
{
    using platform::user::DirectoryPlaces;
    using platform::user::DisplayFolder;
    enum class InTmp { Nothing, Link, OpenFolder, OthersFolder };
    const struct Case {
        const char* what;
        bool runtimeExists;
        bool runtimeSet;
        InTmp inTmp;
        const char* chosen; // "runtime", "tmp" or "home"
    } cases[] = {
        {"a runtime folder", true, true, InTmp::Nothing, "runtime"},
        {"no runtime folder yet", false, true, InTmp::Nothing, "tmp"},
        {"a link in /tmp", false, false, InTmp::Link, "home"},
        {"a folder open to others in /tmp", false, false, InTmp::OpenFolder, "home"},
        {"another user's folder in /tmp", false, false, InTmp::OthersFolder, "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inTmp == InTmp::OthersFolder && geteuid() != 0) {
            std::printf("skipped \"%s\": giving a folder to another user takes root\n", c.what);
            continue;
        }
        tmtest::TempDir dir;
        const DirectoryPlaces places {dir.file("run"), dir.file("tmp"), dir.file("home/.cache"), "host"};
        fs::create_directories(dir.file("tmp"));
        fs::create_directories(dir.file("home"));
        fs::create_directories(dir.file("elsewhere"));
        chmod(dir.file("elsewhere").c_str(), 0700);
        if (c.runtimeExists) {
            fs::create_directories(places.runtime);
            chmod(places.runtime.c_str(), 0700);
        }
        const std::string tmpPlace = places.temporary + "/tidemere-windows-" + std::to_string(getuid());
        switch (c.inTmp) {
        case InTmp::Nothing:
            break;
        case InTmp::Link:
            fs::create_directory_symlink(dir.file("elsewhere"), tmpPlace);
            break;
        case InTmp::OpenFolder:
            fs::create_directory(tmpPlace);
            chmod(tmpPlace.c_str(), 0755);
            break;
        case InTmp::OthersFolder:
            fs::create_directory(tmpPlace);
            chmod(tmpPlace.c_str(), 0700);
            ASSERT_EQ(chown(tmpPlace.c_str(), 4242, 4242), 0);
            break;
        }
        DirectoryPlaces used = places;
        if (!c.runtimeSet)
            used.runtime.clear();

        std::string chosen;
        for (const DisplayFolder& folder : platform::user::DisplayFolderCandidates(used, "display-:7")) {
            std::string why;
            if (platform::user::MakeDisplayFolder(folder, &why)) {
                chosen = folder.path;
                break;
            }
            EXPECT_FALSE(why.empty());
        }
        const std::string expected = std::string(c.chosen) == "runtime"
            ? places.runtime + "/tidemere-windows/display-:7"
            : std::string(c.chosen) == "tmp" ? tmpPlace + "/display-:7"
                                             : places.cache + "/tidemere-windows-host/display-:7";
        EXPECT_EQ(chosen, expected);
        EXPECT_TRUE(platform::user::PrivateDisplayFolder(chosen));
        EXPECT_FALSE(fs::exists(places.runtime) && !c.runtimeExists)
            << "the session makes its runtime folder";
        EXPECT_TRUE(fs::is_empty(dir.file("elsewhere"))) << "nothing is made through a link";
        if (c.inTmp == InTmp::OpenFolder || c.inTmp == InTmp::OthersFolder) {
            EXPECT_TRUE(fs::is_empty(tmpPlace)) << "nothing is made in a folder that is not ours alone";
        }
    }
}

// A program killed between its process files and its entry leaves files that no entry names; the
// next start clears them away, with the temporaries of programs that are gone, while what live
// programs have (their held locks, the files they are about to put in place) stays.
TEST(DirectoryPresence, AStartClearsAwayWhatDeadProgramsLeft)
{
    HWND own = CreatePeerWindow("Own");
    ASSERT_TRUE(own);
    const std::string folder = platform::user::DirectoryFolder();
    const std::vector<std::string> ownFiles = FilesOf(getpid());
    ASSERT_EQ(Count(testing::PrintToString(ownFiles), ".lock"), 1u) << "a lock held by this program";

    const pid_t dead = tmtest::Spawn({"true"});
    ASSERT_EQ(tmtest::WaitForExit(dead, 10000), 0);
    const std::string d = std::to_string(dead);
    const std::string l = std::to_string(getpid());
    const struct Planted {
        std::string name;
        bool stays;
    } planted[] = {
        {"p-" + d + "-00000000000000a1.lock", false}, // a lock nobody holds...
        {"p-" + d + "-00000000000000a1.sock", false}, // ...and its socket
        {"p-" + d + "-00000000000000a2.sock", false}, // a socket without a lock
        {"p-" + d + "-00000000000000a3.tmp", false}, // a lock a dead start never put in place
        {"w-4000000100000009.tmp" + d, false}, // an entry a dead program never put in place
        {"p-" + l + "-00000000000000b1.tmp", true}, // a lock a live start has yet to hold
        {"w-4000000100000009.tmp" + l, true}, // an entry a live program is writing
    };
    for (const Planted& file : planted)
        ASSERT_TRUE(tmtest::WriteFile(folder + "/" + file.name, ""));

    Peer start("DISABLED_Start");
    ASSERT_TRUE(start.ready());
    for (const Planted& file : planted) {
        EXPECT_EQ(fs::exists(folder + "/" + file.name), file.stays) << file.name;
        fs::remove(folder + "/" + file.name);
    }
    for (const std::string& file : ownFiles)
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_NE(FindWindowA(kClass, "Started"), nullptr);
    DestroyWindow(own);
}

// A display of this test's own while it lives: the presence of a peer moves on to the user's
// shared folders (/tmp, the home), and a display name nobody else uses keeps it out of the sight of
// everything else that runs meanwhile. Its folders go with it, and the user's place in /tmp when
// it was not there before.
class OwnDisplay {
public:
    OwnDisplay()
        : m_name(":presence-" + std::to_string(getpid())),
          m_tmpPlace(
              platform::user::PlacesOfThisUser().temporary + "/tidemere-windows-" + std::to_string(getuid())),
          m_tmpPlaceWasThere(fs::exists(fs::symlink_status(m_tmpPlace)))
    {
        if (const char* display = std::getenv("DISPLAY"))
            m_saved = display;
        setenv("DISPLAY", m_name.c_str(), 1);
    }
    ~OwnDisplay()
    {
        for (const std::string& folder : platform::user::DirectoryFolders())
            fs::remove_all(folder);
        // Only while empty: another program of this user may have settled there meanwhile.
        std::error_code ignored;
        if (!m_tmpPlaceWasThere)
            fs::remove(m_tmpPlace, ignored);
        if (m_saved.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", m_saved.c_str(), 1);
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::string m_tmpPlace;
    bool m_tmpPlaceWasThere;
    std::string m_saved;
};

// A start without a thread tries every place in turn, /tmp as well.
TEST(DirectoryPresence, APresenceWithoutItsThreadLeavesNothing)
{
    const OwnDisplay display;
    const pid_t pid = tmtest::SpawnSelf("PresencePeer.DISABLED_StartWithoutThreads",
        {std::string("TM_PEER_RUNTIME=") + std::getenv("XDG_RUNTIME_DIR"),
            "TM_PEER_CACHE=" + tmtest::TestHome() + "/.cache", "DISPLAY=" + display.name()});
    EXPECT_EQ(tmtest::WaitForExit(pid, 20000), 0) << "the start goes on without its presence";
    EXPECT_TRUE(FilesOf(pid).empty());
}

// A folder that takes no entry (a full disk, a quota) does not hide a program: it is said once,
// and the program is found in the next folder.
TEST(DirectoryPresence, AnEntryThatCannotBeWrittenMovesThePresenceOn)
{
    const OwnDisplay display;
    Peer start("DISABLED_StartWhereNoEntryCanBeWritten", {"DISPLAY=" + display.name()});
    ASSERT_TRUE(start.ready());
    HWND found = FindWindowA(kClass, "Moved on");
    EXPECT_NE(found, nullptr);
    SendMessageA(found, WM_CLOSE, 0, 0);
    const pid_t pid = start.pid();
    EXPECT_EQ(start.Wait(), 0);
    EXPECT_TRUE(FilesOf(pid).empty()) << "an ending program takes its files along";
}

} // namespace directory_presence
