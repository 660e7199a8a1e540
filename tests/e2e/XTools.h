#pragma once
// Windows of the shared display as the X command-line tools (xdotool, xwininfo) see them, and
// keys typed into them.

#include <string>
#include <vector>

namespace tmtest {

// The X tools look at another display (a private Xvfb) while the object lives.
class OnDisplay {
public:
    explicit OnDisplay(const std::string& display);
    ~OnDisplay();
    OnDisplay(const OnDisplay&) = delete;
    OnDisplay& operator=(const OnDisplay&) = delete;

private:
    std::string m_old;
};

// Runs a shell command and returns what it printed (its errors are dropped).
std::string Output(const std::string& command);

// The top-level windows whose title is exactly title.
std::vector<unsigned long> WindowsTitled(const std::string& title);
// Waits until exactly one window has the title and it is viewable: that window, or 0 when none
// came in time.
unsigned long WaitForOneWindow(const std::string& title, int milliseconds = 60000);

struct Geometry {
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    bool viewable = false;
};
Geometry GeometryOf(unsigned long window);

// Focuses the window and types keys into it (xdotool key names, e.g. "alt+Return").
void Keys(unsigned long window, const std::string& keys);
// A click of the mouse button at the window's point (x, y): the pointer moves there first, so the
// program knows what lies under it before the button.
void Click(unsigned long window, int x, int y, int button = 1);

} // namespace tmtest
