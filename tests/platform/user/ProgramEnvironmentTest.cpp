// What the layer gives a program about its surroundings: the command line in Windows form, the
// Windows folder, and message boxes that never block a run without a desktop.

#include "platform/win32/user/CommandLine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each case sets the command line from an argv array and checks both the whole line and the part
// after the program. An argument is quoted when it holds a space or is empty, and inner quotes
// become \" inside those quotes. A quote inside the program path is dropped, so a"b becomes ab.
TEST(CommandLine, RebuiltInWindowsForm)
{
    struct Case {
        std::vector<std::string> argv;
        const char* line;
        const char* arguments;
    } cases[] = {
        {{"/opt/tm/Tidemere", "/p", "1234"}, "/opt/tm/Tidemere /p 1234", "/p 1234"},
        {{"/opt/my saver/Tidemere", "-c:5678"}, "\"/opt/my saver/Tidemere\" -c:5678", "-c:5678"},
        {{"/opt/tm/Tidemere"}, "/opt/tm/Tidemere", ""},
        {{"Tidemere", "a b", ""}, "Tidemere \"a b\" \"\"", "\"a b\" \"\""},
        {{"Tidemere", "say \"hi\""}, "Tidemere \"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        // A quote in the path would end the quoted path early and let the rest pass for switches.
        {{"/home/a\"b /Tidemere", "/s"}, "\"/home/ab /Tidemere\" /s", "/s"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const auto& a : c.argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        // Each call replaces the line the previous case left, so the cases do not depend on each
        // other.
        platform::SetCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_STREQ(GetCommandLineA(), c.line);
        EXPECT_STREQ(platform::CommandLineArguments(), c.arguments);
    }
}

TEST(WindowsFolder, PerUserFolderWithBackslashes)
{
    char buffer[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/tidemere/windows";
    std::string expected = folder;
    for (char& c : expected) {
        if (c == '/')
            c = '\\';
    }
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(length, expected.size());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    char small[4];
    // With a buffer that is too small, the call returns the size needed including the terminating
    // zero, one more than the length a successful call returns.
    EXPECT_EQ(GetWindowsDirectoryA(small, sizeof(small)), expected.size() + 1);
}

TEST(MessageBox, WithoutDesktopPrintsAndAnswersTheDefault)
{
    // Makes the box print to stderr and return at once. It is unset at the end so it does not
    // outlast this test.
    setenv("TM_NO_MESSAGE_BOX", "1", 1);
    // The answer is the default button: the first button unless MB_DEFBUTTONn picks another. So
    // OK/Cancel with MB_DEFBUTTON2 answers IDCANCEL, and Yes/No answers IDYES.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "Could not reset the Direct3D device.", "Brinewave Tidemere", c.type),
            c.answer);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("Brinewave Tidemere"), std::string::npos);
        EXPECT_NE(printed.find("Could not reset the Direct3D device."), std::string::npos);
    }
    unsetenv("TM_NO_MESSAGE_BOX");
}

} // namespace
