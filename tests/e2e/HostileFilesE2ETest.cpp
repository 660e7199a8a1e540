// The screensaver meeting hostile files where it looks for its own, as a new user's desktop would
// have them: links to devices, FIFOs, a deflate bomb, huge files, a damaged or missing install
// record, a broken effect, a link where the settings window writes its region cache. The program
// must neither hang nor freeze, nor take gigabytes, nor write through a link; where its install
// folder cannot be used it says so once.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tmtest {
namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "Brinewave Tidemere";

std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// A model package whose model entry inflates from a few megabytes to size bytes of zeros, just
// within what DEFLATE can expand to.
bool WriteBomb(const std::string& path, const std::string& stem, uint32_t size)
{
    z_stream z {};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> out(1 << 16);
    std::string stored;
    for (uint32_t done = 0; done < size;) {
        const uInt part = static_cast<uInt>(std::min<uint32_t>(size - done, uint32_t(zeros.size())));
        done += part;
        z.next_in = const_cast<unsigned char*>(zeros.data());
        z.avail_in = part;
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            stored.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    auto record = [](const std::string& name, char flag, uint32_t count) {
        std::string r = name;
        r.resize(23, '\0');
        r += flag;
        return r + Le32(count) + std::string(12, '\0');
    };
    const std::string directory
        = record(stem, 0, 1) + record(stem + ".x", 1, 0).substr(0, 28) + Le32(0) + std::string(8, '\0');
    const std::string pack = '\1' + Le32(uint32_t(directory.size())) + Le32(uint32_t(directory.size()))
        + directory + '\1' + Le32(size) + Le32(uint32_t(stored.size())) + stored;
    return WriteFile(path, pack);
}

// The most memory the process has held, in kilobytes (0 when it cannot be read).
long PeakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// An install folder of the test's own: links to the built one's parts, with the folders a test
// changes made of links file by file, so that single files can be replaced.
class HostileFiles : public testing::Test {
protected:
    void SetUp() override
    {
        const char* built = std::getenv("TM_INSTALL_DIR");
        ASSERT_NE(built, nullptr);
        m_built = built;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_built)) {
            const std::string name = entry.path().filename().string();
            if (name == "fish" || name == "Shader" || name == "Layout")
                LinkEach(name);
            else
                fs::create_symlink(entry.path(), m_install.file(name));
        }
        m_desktop.UseInstallFolder(m_install.path());
        m_desktop.CaptureErrors(m_errorsFile.file("stderr"));
    }

    void LinkEach(const std::string& folder)
    {
        fs::create_directories(m_install.file(folder));
        for (const fs::directory_entry& entry : fs::directory_iterator(m_built + "/" + folder))
            fs::create_symlink(entry.path(), m_install.file(folder + "/" + entry.path().filename().string()));
    }
    // The install folder's file, no longer a link to the built one.
    std::string Own(const std::string& relative)
    {
        const std::string path = m_install.file(relative);
        fs::remove(path);
        return path;
    }
    std::string DataFolder() const
    {
        const std::string folder = m_desktop.Home() + "/Documents/Brinewave Tidemere";
        fs::create_directories(folder);
        return folder;
    }
    std::string Errors() const
    {
        std::string text;
        ReadFile(m_errorsFile.file("stderr"), &text);
        return text;
    }
    static bool WaitForAFrame(unsigned long window, int milliseconds)
    {
        return WaitFor(
            [&] {
                ScreenPicture picture;
                return CaptureWindow(window, &picture) && ShowsTheScene(picture);
            },
            milliseconds, 500);
    }

    std::string m_built;
    TempDir m_install;
    TempDir m_errorsFile;
    Desktop m_desktop;
};

// Links to devices and FIFOs where the settings, the playlist and the catalogue files are read, a
// deflate bomb of a fish package and a 1.5 GB description: the saver starts, shows the aquarium,
// stays within a few hundred megabytes and ends on Esc, leaving the user's entries as they were.
TEST_F(HostileFiles, TheSaverNeitherHangsNorSwellsOnThem)
{
    const std::string data = DataFolder();
    fs::create_symlink("/dev/zero", data + "/Musics.txt");
    ASSERT_EQ(mkfifo((data + "/UserSet").c_str(), 0644), 0);
    ASSERT_TRUE(WriteBomb(m_install.file("fish/KQ1001.kmf"), "KQ1001", 1900u << 20));
    ASSERT_EQ(mkfifo(Own("fish/KQ1900.kmf").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Own("fish/KQ1203.bok").c_str(), 0644), 0);
    const std::string hugeDescription = Own("fish/KQ1100.bok");
    ASSERT_TRUE(WriteFile(hugeDescription, "Ember and quick."));
    fs::resize_file(hugeDescription, 1536ull << 20);

    const std::string trace = m_errorsFile.file("opened");
    const pid_t saver = m_desktop.Start("Tidemere", {"/t"}, {"TM_FILE_TRACE=" + trace});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow(kTitle, 90000);
    ASSERT_NE(window, 0u) << Errors();
    EXPECT_TRUE(WaitForAFrame(window, 90000));
    // The bomb's group was tried: its package was opened for a fish, not only probed by the
    // catalogue.
    EXPECT_TRUE(WaitFor(
        [&] {
            std::string opened;
            ReadFile(trace, &opened);
            return opened.find("fish\\KQ1001.kmf") != std::string::npos;
        },
        60000, 500));
    const long peak = PeakKilobytes(saver);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 800L << 10) << "kilobytes at the most";

    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 30000), 0);
    EXPECT_TRUE(fs::is_fifo(data + "/UserSet")) << "kept as it was";
    EXPECT_TRUE(fs::is_symlink(data + "/Musics.txt"));
    EXPECT_EQ(fs::read_symlink(data + "/Musics.txt"), "/dev/zero");
}

// Nothing recorded and started elsewhere, a settings store that is garbage, a recorded folder
// that is gone: one message names the folder and tidemere-install, and the program ends at once
// without a window and without the failures that would follow.
TEST_F(HostileFiles, AnInstallFolderThatCannotBeUsedIsSaidOnce)
{
    enum class Case { NothingRecorded, GarbageStore, RecordedFolderGone };
    for (const Case c : {Case::NothingRecorded, Case::GarbageStore, Case::RecordedFolderGone}) {
        SCOPED_TRACE(int(c));
        Desktop desktop;
        TempDir start, gone, errors;
        fs::create_symlink(m_built + "/Tidemere", start.file("Tidemere"));
        if (c == Case::GarbageStore) {
            ASSERT_TRUE(
                WriteFile(desktop.Home() + "/.config/brinewave-tidemere/registry", "\x7f garbage [[[\n"));
        } else if (c == Case::RecordedFolderGone) {
            fs::create_symlink(m_built + "/Tidemere", gone.file("Tidemere"));
            const pid_t install = desktop.Start("tidemere-install", {gone.path()});
            ASSERT_EQ(Desktop::Wait(install, 20000), 0);
            fs::remove_all(gone.path());
        }
        desktop.UseInstallFolder(start.path());
        desktop.CaptureErrors(errors.file("stderr"));
        const pid_t saver = desktop.Start("Tidemere", {"/s"});
        ASSERT_GT(saver, 0);
        EXPECT_EQ(Desktop::Wait(saver, 30000), 1);
        std::string text;
        ReadFile(errors.file("stderr"), &text);
        EXPECT_EQ(Count(text, "Brinewave Tidemere: Brinewave Tidemere cannot find its install folder"), 1u)
            << text;
        EXPECT_EQ(Count(text, "Run tidemere-install INSTALLDIR"), 1u) << text;
        const std::string named = c == Case::RecordedFolderGone ? gone.path() : start.path();
        std::string windowsNamed = named;
        for (char& ch : windowsNamed)
            ch = ch == '/' ? '\\' : ch;
        EXPECT_NE(text.find(windowsNamed), std::string::npos) << text;
        EXPECT_EQ(text.find("Load Effect Error"), std::string::npos) << text;
        EXPECT_TRUE(WindowsTitled(kTitle).empty());
    }
}

// With a desktop the same message is a box that shows its text before any window of the saver's
// is made (the text read off the screen), and goes to standard error as well; Esc ends the
// program with 1. Cases: a recorded folder without the Shader folder, a settings store that is
// garbage.
TEST_F(HostileFiles, AnInstallFolderThatCannotBeUsedIsShownInABox)
{
    enum class Case { NoShaderFolder, GarbageStore };
    for (const Case c : {Case::NoShaderFolder, Case::GarbageStore}) {
        SCOPED_TRACE(int(c));
        Desktop desktop;
        TempDir start, errors;
        fs::create_symlink(m_built + "/Tidemere", start.file("Tidemere"));
        std::string reason;
        if (c == Case::NoShaderFolder) {
            const pid_t install = desktop.Start("tidemere-install", {start.path()});
            ASSERT_EQ(Desktop::Wait(install, 20000), 0);
            reason = "cannot use its install folder";
        } else {
            ASSERT_TRUE(
                WriteFile(desktop.Home() + "/.config/brinewave-tidemere/registry", "\x7f garbage [[[\n"));
            reason = "cannot find its install folder";
        }
        desktop.UseInstallFolder(start.path());
        desktop.CaptureErrors(errors.file("stderr"));
        const pid_t saver = desktop.Start("Tidemere", {"/s"}, {"TM_NO_MESSAGE_BOX", "CI"});
        ASSERT_GT(saver, 0);
        const unsigned long box = WaitForOneWindow(kTitle, 30000);
        ASSERT_NE(box, 0u);
        std::string seen;
        EXPECT_TRUE(WaitFor(
            [&] {
                ScreenPicture picture;
                seen = CaptureWindow(box, &picture) ? TextIn(picture) : std::string();
                return seen.find(reason) != std::string::npos
                    && seen.find("Run tidemere-install INSTALLDIR") != std::string::npos;
            },
            30000, 500))
            << "read on the screen: " << seen;
        std::string text;
        ReadFile(errors.file("stderr"), &text);
        EXPECT_EQ(Count(text, "Brinewave Tidemere: Brinewave Tidemere " + reason), 1u) << text;
        EXPECT_EQ(Count(text, "Run tidemere-install INSTALLDIR"), 1u) << text;
        Keys(box, "Escape");
        EXPECT_EQ(Desktop::Wait(saver, 30000), 1);
    }
}

// An effect file that is there but does not parse says the parser's reason, once, in one box with
// the handle's "Failed Effect"; the saver runs on and ends on Esc.
TEST_F(HostileFiles, ABrokenEffectSaysWhyOnce)
{
    ASSERT_TRUE(WriteFile(Own("Shader/WaterFog.fxo"), "technique {"));
    const pid_t saver = m_desktop.Start("Tidemere", {"/t"}, {"TM_NO_MESSAGE_BOX=1"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow(kTitle, 90000);
    ASSERT_NE(window, 0u) << Errors();
    EXPECT_TRUE(WaitForAFrame(window, 90000));
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 30000), 0);
    const std::string text = Errors();
    EXPECT_EQ(Count(text, "kiv: Load Effect Error! .\\Shader\\WaterFog.fxo(1): error: "), 1u) << text;
    EXPECT_EQ(Count(text, "Failed Effect"), 1u) << text;
    EXPECT_EQ(text.find("not exist"), std::string::npos) << text;
}

// With a desktop the broken effect's box is a real one, over the saver's window. It keeps the
// saver's way out open: Esc ends the saver while the box is up. Answered with Enter, it goes and
// the saver runs on.
TEST_F(HostileFiles, ABoxKeepsTheSaversWayOutOpen)
{
    ASSERT_TRUE(WriteFile(Own("Shader/WaterFog.fxo"), "technique {"));
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Enter");
        const pid_t saver = m_desktop.Start("Tidemere", {"/s"}, {"TM_NO_MESSAGE_BOX", "CI"});
        ASSERT_GT(saver, 0);
        const unsigned long box = WaitForOneWindow("kiv", 90000);
        ASSERT_NE(box, 0u) << Errors();
        EXPECT_EQ(WindowsTitled(kTitle).size(), 1u) << "the saver's window is there under the box";
        if (escape) {
            Keys(box, "Escape");
            EXPECT_EQ(Desktop::Wait(saver, 30000), 0);
            EXPECT_TRUE(WindowsTitled("kiv").empty());
            continue;
        }
        Keys(box, "Return");
        const unsigned long window = WaitForOneWindow(kTitle, 30000);
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(WaitForAFrame(window, 90000));
        EXPECT_TRUE(WindowsTitled("kiv").empty()) << "one failure, one box";
        Keys(window, "Escape");
        EXPECT_EQ(Desktop::Wait(saver, 30000), 0);
    }
}

// Two broken effects make two boxes, one after the other. One termination request while the first
// is up ends the saver in order: that box closes, the second never shows (its text goes to
// standard error), the settings are saved, and the exit code is 0.
TEST_F(HostileFiles, OneTerminationRequestDuringABoxEndsTheSaverAndNoOtherBoxFollows)
{
    for (const char* effect : {"Shader/WaterFog.fxo", "Shader/SandGround.fxo"})
        ASSERT_TRUE(WriteFile(Own(effect), "technique {"));
    const std::string record = DataFolder() + "/UserSet";
    const pid_t saver = m_desktop.Start("Tidemere", {"/t"}, {"TM_NO_MESSAGE_BOX", "CI"});
    ASSERT_GT(saver, 0);
    ASSERT_NE(WaitForOneWindow("kiv", 90000), 0u) << Errors();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(record); }, 30000));
    fs::remove(record);
    kill(saver, SIGTERM);
    // A second box would wait for an answer that never comes.
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0) << Errors();
    EXPECT_TRUE(fs::exists(record)) << "the settings are saved on the way out";
    EXPECT_TRUE(WindowsTitled("kiv").empty());
    EXPECT_EQ(Count(Errors(), "Failed Effect"), 1u) << "the box that did not show said it here\n" << Errors();
}

// The settings window writes its region cache into the install folder when the cache does not
// load: through a fresh file renamed over it, so a link there is replaced and what it pointed at
// is left alone.
TEST_F(HostileFiles, TheSettingsWindowNeverWritesItsRegionCacheThroughALink)
{
    TempDir outside;
    ASSERT_TRUE(WriteFile(outside.file("precious"), "keep me"));
    const std::string cache = Own("Layout/Layout.rgn");
    fs::create_symlink(outside.file("precious"), cache);
    const pid_t settings = m_desktop.Start("Tidemere", {"/c"});
    ASSERT_GT(settings, 0);
    const unsigned long window = WaitForOneWindow(kTitle, 90000);
    ASSERT_NE(window, 0u) << Errors();
    EXPECT_TRUE(WaitFor([&] { return fs::is_regular_file(fs::symlink_status(cache)); }, 30000));
    std::string text;
    ASSERT_TRUE(ReadFile(outside.file("precious"), &text));
    EXPECT_EQ(text, "keep me");
    EXPECT_TRUE(NamesStartingWith(m_install.file("Layout"), "Layout.rgn.new").empty());
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(settings, 30000), 0);
}

// A region cache within the reader's bounds but far beyond any the layout makes: 100,200
// one-pixel rectangles, more than one request to the X server can carry. The settings window takes
// the shape whole and ends on Esc.
TEST_F(HostileFiles, TheSettingsWindowTakesTheShapeOfAHundredThousandRectangles)
{
    // A checkerboard of pixels over the layout's first 334 rows: no two of them join.
    constexpr int kRows = 334;
    std::string rects;
    uint32_t count = 0;
    for (int y = 0; y < kRows; ++y) {
        for (int x = y % 2; x < 600; x += 2) {
            rects += Le32(uint32_t(x)) + Le32(uint32_t(y)) + Le32(uint32_t(x + 1)) + Le32(uint32_t(y + 1));
            ++count;
        }
    }
    const std::string header
        = Le32(32) + Le32(1) + Le32(count) + Le32(count * 16) + Le32(0) + Le32(0) + Le32(600) + Le32(kRows);
    const std::string region = header + rects + std::string(36, '\0');
    ASSERT_TRUE(WriteFile(Own("Layout/Layout.rgn"), Le32(uint32_t(region.size())) + region));

    const pid_t settings = m_desktop.Start("Tidemere", {"/c"});
    ASSERT_GT(settings, 0);
    const unsigned long window = WaitForOneWindow(kTitle, 90000);
    ASSERT_NE(window, 0u) << Errors();
    XTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    std::vector<XTestDisplay::Rect> shape;
    EXPECT_TRUE(WaitFor(
        [&] {
            shape = display.BoundingShape(window);
            return shape.size() >= count;
        },
        30000))
        << shape.size() << " rectangles";
    // Every pixel of the checkerboard and nothing else, wherever the layout sits in the window.
    ASSERT_EQ(shape.size(), size_t(count));
    const int left = shape[0].x, top = shape[0].y;
    size_t misplaced = 0;
    for (const XTestDisplay::Rect& r : shape) {
        const int x = r.x - left, y = r.y - top;
        misplaced += r.width != 1 || r.height != 1 || x < 0 || x >= 600 || y < 0 || y >= kRows || (x + y) % 2;
    }
    EXPECT_EQ(misplaced, 0u);
    EXPECT_EQ(shape.back().y - top, kRows - 1) << "the last rectangles are there too";
    EXPECT_TRUE(Desktop::Running(settings)) << Errors();
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(settings, 30000), 0) << Errors();
}

} // namespace
} // namespace tmtest
