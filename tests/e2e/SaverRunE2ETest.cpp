// The screensaver as a desktop runs it without a switch, from its install folder, with a private
// home: what its window shows from the start (the loading message, then frames), and how it ends
// on Esc with its settings record saved. The window is watched from this process over X.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tmtest {
namespace {

using Clock = std::chrono::steady_clock;

// Windows that go while we look at them are no error here.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// What a window shows.
enum class Shown { Other, LoadingMessage, Frame };

const char* Name(Shown shown)
{
    return shown == Shown::LoadingMessage ? "loading" : shown == Shown::Frame ? "frame" : "other";
}

// The loading message: white, with one line of dark text across the middle. A frame: the aquarium.
Shown Classify(XImage* image)
{
    const int width = image->width;
    const int height = image->height;
    ScreenPicture picture;
    picture.width = static_cast<uint32_t>(width);
    picture.height = static_cast<uint32_t>(height);
    picture.pixels.resize(static_cast<size_t>(width) * height);
    long white = 0;
    long darkInMiddle = 0;
    long darkElsewhere = 0;
    long samples = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long rgb = XGetPixel(image, x, y) & 0xFFFFFF;
            picture.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(rgb);
            if (x % 2 || y % 2)
                continue;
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

class SaverRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        XSetErrorHandler(IgnoreErrors);
        // New top-level windows are told to us as they are mapped.
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    void TearDown() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Watches the saver's window until it shows a frame (or time runs out); returns what it
    // showed, each change once, in order.
    std::vector<Shown> WatchUntilAFrame(Window* found, int milliseconds)
    {
        std::vector<Shown> seen;
        Window window = 0;
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end && (seen.empty() || seen.back() != Shown::Frame)) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && !window && TitleOf(event.xmap.window) == "Brinewave Tidemere")
                    window = event.xmap.window;
            }
            if (!window) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
                continue;
            XImage* image
                = XGetImage(m_display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
            if (!image)
                continue;
            const Shown shown = Classify(image);
            XDestroyImage(image);
            if (shown != Shown::Other && (seen.empty() || seen.back() != shown))
                seen.push_back(shown);
        }
        *found = window;
        return seen;
    }

    Desktop m_desktop;

private:
    std::string TitleOf(Window window)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }

    Display* m_display = nullptr;
};

TEST_F(SaverRun, ShowsItsLoadingMessageThenFramesAndEscEndsItWithTheSettingsSaved)
{
    const pid_t saver = m_desktop.Start("Tidemere", {});
    ASSERT_GT(saver, 0);
    Window window = 0;
    const std::vector<Shown> seen = WatchUntilAFrame(&window, 30000);
    ASSERT_NE(window, 0u) << "no window titled \"Brinewave Tidemere\"";
    std::string order;
    for (Shown shown : seen)
        order += std::string(order.empty() ? "" : " ") + Name(shown);
    EXPECT_EQ(order, "loading frame");

    const std::string settings = m_desktop.Home() + "/Documents/Brinewave Tidemere/UserSet";
    // The start wrote the defaults; what is there after Esc is the clean-up's.
    ASSERT_TRUE(std::filesystem::remove(settings));
    const std::string keys
        = "xdotool windowfocus --sync " + std::to_string(window) + " key --clearmodifiers Escape 2>/dev/null";
    EXPECT_EQ(std::system(keys.c_str()), 0);
    EXPECT_EQ(Desktop::Wait(saver, 20000), 0);
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(std::filesystem::file_size(settings), 1576u);
}

} // namespace
} // namespace tmtest
