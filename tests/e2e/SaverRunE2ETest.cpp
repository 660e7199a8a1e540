// The screensaver as a desktop runs it without a switch, from its install folder, with a private
// home: what its window shows from the start (the loading message, then frames), and how it ends
// on Esc with its settings record saved. The window is watched from this process over X.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/platform/support/XTestDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {

using Clock = std::chrono::steady_clock;

// What a window shows.
enum class Shown { Other, LoadingMessage, Frame };

const char* Name(Shown shown)
{
    return shown == Shown::LoadingMessage ? "loading" : shown == Shown::Frame ? "frame" : "other";
}

// The loading message: white, with one line of dark text across the middle. A frame: the aquarium.
Shown Classify(const ScreenPicture& picture)
{
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    long white = 0;
    long darkInMiddle = 0;
    long darkElsewhere = 0;
    long samples = 0;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            const uint32_t rgb = picture.pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
            ++samples;
            if (rgb == 0xFFFFFF) {
                ++white;
            } else if ((rgb & 0xFF) < 0x80 && ((rgb >> 8) & 0xFF) < 0x80) {
                const bool middle = y > height / 2 - 40 && y < height / 2 + 40;
                (middle ? darkInMiddle : darkElsewhere)++;
            }
        }
    }
    if (white > samples * 8 / 10 && darkInMiddle > 10 && darkElsewhere == 0)
        return Shown::LoadingMessage;
    if (ShowsTheScene(picture))
        return Shown::Frame;
    return Shown::Other;
}

// A picture the program kept while tracing (a 32-bit top-down BMP), or an empty one.
ScreenPicture ReadKeptPicture(const std::string& path)
{
    ScreenPicture picture;
    std::string bytes;
    if (!ReadFile(path, &bytes) || bytes.size() < 54)
        return picture;
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]))
            | static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8
            | static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16
            | static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    const uint32_t width = le32(18);
    const uint32_t height = static_cast<uint32_t>(-static_cast<int32_t>(le32(22)));
    if (bytes.size() < 54 + static_cast<size_t>(width) * height * 4)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    std::memcpy(picture.pixels.data(), bytes.data() + 54, picture.pixels.size() * 4);
    return picture;
}

class SaverRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.IsOpen());
        // New top-level windows are told to us as they are mapped.
        m_display.WatchMappedWindows();
    }

    // Watches the saver's window until it shows a frame (or time runs out); returns what it
    // showed, each change once, in order.
    std::vector<Shown> WatchUntilAFrame(unsigned long* found, int milliseconds)
    {
        std::vector<Shown> seen;
        unsigned long window = 0;
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end && (seen.empty() || seen.back() != Shown::Frame)) {
            for (const unsigned long mapped : m_display.MappedWindows()) {
                if (!window && m_display.TitleOf(mapped) == "Brinewave Tidemere")
                    window = mapped;
            }
            if (!window) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (!m_display.GeometryOf(window).viewable)
                continue;
            ScreenPicture picture;
            if (!m_display.Capture(window, &picture))
                continue;
            const Shown shown = Classify(picture);
            if (shown != Shown::Other && (seen.empty() || seen.back() != shown))
                seen.push_back(shown);
        }
        *found = window;
        return seen;
    }

    Desktop m_desktop {false, true};

private:
    XTestDisplay m_display;
};

TEST_F(SaverRun, ShowsItsLoadingMessageThenFramesAndEscEndsItWithTheSettingsSaved)
{
    const pid_t saver = m_desktop.Start("Tidemere", {});
    ASSERT_GT(saver, 0);
    unsigned long window = 0;
    const std::vector<Shown> seen = WatchUntilAFrame(&window, 90000);
    ASSERT_NE(window, 0u) << "no window titled \"Brinewave Tidemere\"";
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), Shown::Frame) << "the aquarium came on screen";
    if (seen.size() > 1) {
        EXPECT_EQ(seen.front(), Shown::LoadingMessage) << Name(seen.front());
    }

    // The loading message lasts only until the device takes the window over, too short to be sure
    // of catching on screen; what the program put on screen is traced, in order.
    std::string log;
    ASSERT_TRUE(ReadFile(m_desktop.PresentTraceFolder() + "/present.log", &log));
    const size_t firstPicture = log.find("picture ");
    const size_t firstFrame = log.find("frame ");
    ASSERT_NE(firstPicture, std::string::npos) << "what GDI painted was shown";
    ASSERT_NE(firstFrame, std::string::npos);
    EXPECT_LT(firstPicture, firstFrame) << "the loading message came before the first frame";
    const ScreenPicture loading = ReadKeptPicture(m_desktop.PresentTraceFolder() + "/picture-1.bmp");
    ASSERT_GT(loading.width, 0u);
    EXPECT_EQ(Classify(loading), Shown::LoadingMessage);

    const std::string settings = m_desktop.Home() + "/Documents/Brinewave Tidemere/UserSet";
    // The start wrote the defaults; what is there after Esc is the clean-up's.
    ASSERT_TRUE(std::filesystem::remove(settings));
    const std::string keys
        = "xdotool windowfocus --sync " + std::to_string(window) + " key --clearmodifiers Escape 2>/dev/null";
    EXPECT_EQ(std::system(keys.c_str()), 0);
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(std::filesystem::file_size(settings), 1576u);
}

} // namespace
} // namespace tmtest
