// The screensaver switches: mode, switch text, window style, window number and forced windowed
// start for each form, as read from a whole command line and as a Linux argv becomes one.

#include "app/SaverCommandLine.h"

#include "platform/win32/user/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The expected window style for each form, compared as whole values.
constexpr DWORD kRun = 0x90C00000;
constexpr DWORD kFramed = 0x10CE0000;
constexpr DWORD kConfigure = 0x800A0000;
constexpr DWORD kPreview = 0x50000000;

// Lets the cases write window numbers as plain integers.
HWND Number(intptr_t value)
{
    return reinterpret_cast<HWND>(value);
}

struct SwitchCase {
    const char* line;
    SaverMode mode;
    const char* modeText;
    DWORD style;
    intptr_t parent;
    bool windowed;
};

// Both / and - start a switch, and a number follows after a blank or a colon. Lower-case s gives
// the run style with mode text "s" and upper-case S the framed style. The letters t, c, p and a
// give the same result in either case. An unknown letter or a bare slash gives "Other" and the
// framed style.
const SwitchCase kSwitches[] = {
    {"Tidemere", SaverMode::Run, "", kRun, 0, false},
    {"", SaverMode::Run, "", kRun, 0, false},
    {"Tidemere /s", SaverMode::Run, "s", kRun, 0, false},
    {"Tidemere  /s", SaverMode::Run, "s", kRun, 0, false},
    {"Tidemere -S", SaverMode::Run, "S", kFramed, 0, false},
    {"Tidemere /t", SaverMode::Test, "tT", kRun, 0, false},
    {"Tidemere -T", SaverMode::Test, "tT", kRun, 0, false},
    {"Tidemere /x", SaverMode::Run, "Other", kFramed, 0, false},
    {"Tidemere /", SaverMode::Run, "Other", kFramed, 0, false},
    {"Tidemere /c", SaverMode::Configure, "cC", kConfigure, 0, true},
    {"Tidemere /c:5678", SaverMode::Configure, "cC", kConfigure, 5678, true},
    {"Tidemere -C 42", SaverMode::Configure, "cC", kConfigure, 42, true},
    {"Tidemere /p 1234", SaverMode::Preview, "pP", kPreview, 1234, true},
    {"Tidemere /p:1234", SaverMode::Preview, "pP", kPreview, 1234, true},
    {"Tidemere /P", SaverMode::Preview, "pP", kPreview, 0, true},
    {"Tidemere /a 77", SaverMode::Password, "aA", kRun, 77, false},
    // The program path is skipped whole, whatever it holds.
    {"\"C:\\Program Files/My-Saver\\Tidemere.scr\" /p 1234", SaverMode::Preview, "pP", kPreview, 1234, true},
    {"\"/opt/sea-side/c d/Tidemere\" -s", SaverMode::Run, "s", kRun, 0, false},
    {"/opt/sea-side/Tidemere /s", SaverMode::Run, "s", kRun, 0, false},
    {"\"/opt/never closed /p 1234", SaverMode::Run, "", kRun, 0, false},
    // Window numbers: non-digits are skipped, the number ends at the first non-digit.
    {"Tidemere /p abc", SaverMode::Preview, "pP", kPreview, 0, true},
    {"Tidemere /c:-5", SaverMode::Configure, "cC", kConfigure, 5, true},
    {"Tidemere /p 12abc", SaverMode::Preview, "pP", kPreview, 12, true},
    {"Tidemere /p 99999999999999999999999", SaverMode::Preview, "pP", kPreview, LLONG_MAX, true},
};

TEST(SaverCommandLine, EachSwitchChoosesModeStyleAndWindow)
{
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.line);
        // Parses the text directly, without touching the process command line.
        const SaverLaunch launch = ParseSaverCommandText(c.line);
        EXPECT_EQ(launch.mode, c.mode);
        EXPECT_STREQ(launch.modeText, c.modeText);
        EXPECT_EQ(launch.windowStyle, c.style);
        EXPECT_EQ(launch.parent, Number(c.parent));
        EXPECT_EQ(launch.forceWindowed, c.windowed);
        // None of these numbers names a real window, so the client rectangle stays empty, even in
        // a preview.
        EXPECT_EQ(launch.clientRect.right - launch.clientRect.left, 0) << "no window of that number";
        // PreviewSwitch must agree with the parsed mode on every line.
        EXPECT_EQ(PreviewSwitch(c.line), c.mode == SaverMode::Preview);
    }
}

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PreviewHost";
        RegisterClassA(&wc);
        // A real 320 by 240 window placed at 10,20. Its handle in decimal becomes the window
        // number, so the line names a window that exists.
        host = CreateWindowExA(
            0, "PreviewHost", "Host", WS_POPUP, 10, 20, 320, 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        number = std::to_string(reinterpret_cast<intptr_t>(host));
    }
    void TearDown() override
    {
        DestroyWindow(host);
        UnregisterClassA("PreviewHost", nullptr);
    }

    HWND host = nullptr;
    std::string number;
};

TEST_F(HostWindow, PreviewTakesTheHostsClientArea)
{
    const SaverLaunch launch = ParseSaverCommandText(("Tidemere /p " + number).c_str());
    EXPECT_EQ(launch.parent, host);
    // The rectangle is in client coordinates, so it starts at 0,0 and not at the window's place of
    // 10,20.
    EXPECT_EQ(launch.clientRect.left, 0);
    EXPECT_EQ(launch.clientRect.top, 0);
    EXPECT_EQ(launch.clientRect.right, 320);
    EXPECT_EQ(launch.clientRect.bottom, 240);
    EXPECT_FALSE(HostWindowMissing(launch));

    const SaverLaunch configure = ParseSaverCommandText(("Tidemere /c:" + number).c_str());
    EXPECT_EQ(configure.parent, host);
    // /c parses the same number but leaves the rectangle empty.
    EXPECT_EQ(configure.clientRect.right, 0) << "only a preview takes the host's size";
}

TEST_F(HostWindow, AWindowNumberThatNamesNoWindowLeavesNowhereToLive)
{
    const struct {
        std::string line;
        const char* why; // null: the window has a place to live
    } cases[] = {
        {"Tidemere /s", nullptr},
        {"Tidemere", nullptr},
        {"Tidemere /c", nullptr},
        {"Tidemere /c:" + number, nullptr},
        {"Tidemere /p " + number, nullptr},
        {"Tidemere /p", "/p needs the number of the window to show the preview in"},
        {"Tidemere /p 1234", "window 1234 given with /p does not exist"},
        {"Tidemere /c:1234", "window 1234 given with /c does not exist"},
        {"Tidemere /a 1234", "window 1234 given with /a does not exist"},
        {"Tidemere /p 99999999999999999999999", "window 9223372036854775807 given with /p does not exist"},
    };
    for (const auto& c : cases) {
        std::string why;
        // why is filled only when the host is missing and stays empty otherwise. The long number
        // shows the message quotes the clamped value, not the text typed.
        EXPECT_EQ(HostWindowMissing(ParseSaverCommandText(c.line.c_str()), &why), c.why != nullptr) << c.line;
        EXPECT_EQ(why, c.why ? c.why : "") << c.line;
    }
}

TEST(SaverCommandLine, TheProgramsArgumentsArriveAsWindowsWouldHandThemOver)
{
    const struct {
        std::vector<std::string> argv;
        SaverMode mode;
        const char* modeText;
        intptr_t parent;
    } cases[] = {
        {{"/opt/my saver/Tidemere", "/p", "1234"}, SaverMode::Preview, "pP", 1234},
        {{"/opt/sea-side/Tidemere", "-c:5678"}, SaverMode::Configure, "cC", 5678},
        {{"Tidemere", "-S"}, SaverMode::Run, "S", 0},
        {{"Tidemere"}, SaverMode::Run, "", 0},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const std::string& arg : c.argv)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // The whole command line is rebuilt from argv. The path with a blank must come back as one
        // program path, so /p still reads 1234.
        platform::SetCommandLine(static_cast<int>(argv.size()), argv.data());
        g_SaverMode = SaverMode::Password;
        // Stale values prove that ParseSaverCommandLine sets both globals itself.
        g_ModeText = "stale";
        const SaverLaunch launch = ParseSaverCommandLine();
        // The trace shows the rebuilt line for any case that fails.
        SCOPED_TRACE(GetCommandLineA());
        EXPECT_EQ(g_SaverMode, c.mode);
        EXPECT_EQ(g_ModeText, c.modeText);
        EXPECT_EQ(launch.parent, Number(c.parent));
    }
}

} // namespace
