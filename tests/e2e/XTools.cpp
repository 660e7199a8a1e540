/*
 * Wraps the X command-line tools in shell pipes. Output runs a command and collects what it
 * prints, and the other helpers build xdotool or xwininfo command lines on top of it and parse the
 * text that comes back. WindowsTitled reads window ids, GeometryOf scans xwininfo for position,
 * size and map state, and WaitForOneWindow polls both until a single viewable window shows.
 * OnDisplay changes DISPLAY in the process environment for its lifetime, so every command popen
 * starts in that span reaches the other display.
 */
#include "tests/e2e/XTools.h"

#include "tests/support/WaitFor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tmtest {

OnDisplay::OnDisplay(const std::string& display)
{
    // When DISPLAY is unset, m_old stays empty; the destructor writes back whatever was kept.
    if (const char* old = std::getenv("DISPLAY"))
        m_old = old;
    setenv("DISPLAY", display.c_str(), 1);
}

OnDisplay::~OnDisplay()
{
    setenv("DISPLAY", m_old.c_str(), 1);
}

std::string Output(const std::string& command)
{
    std::string text;
    // Appending 2>/dev/null leaves only standard output in the pipe; if popen fails, the result is
    // an empty string.
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        // Reads in 512-byte chunks until fread returns 0 at end of output, appending exactly n
        // bytes each time.
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

std::vector<unsigned long> WindowsTitled(const std::string& title)
{
    std::vector<unsigned long> ids;
    // The ^ and $ anchors make xdotool's name pattern match whole titles only. It prints one
    // decimal id per line, and >> skips the newlines between them.
    std::istringstream lines(Output("xdotool search --name '^" + title + "$'"));
    unsigned long id = 0;
    while (lines >> id)
        ids.push_back(id);
    return ids;
}

Geometry GeometryOf(unsigned long window)
{
    Geometry g;
    std::istringstream lines(Output("xwininfo -id " + std::to_string(window)));
    std::string line;
    while (std::getline(lines, line)) {
        // Finds key anywhere in the line and atoi parses the number after it, skipping spaces: "
        // Width: 320" gives 320. A line without the key leaves the field untouched, so unfound
        // fields keep the defaults of -1 or 0.
        const auto value = [&](const char* key, int* out) {
            const size_t at = line.find(key);
            if (at != std::string::npos)
                *out = std::atoi(line.c_str() + at + std::strlen(key));
        };
        value("Absolute upper-left X:", &g.x);
        value("Absolute upper-left Y:", &g.y);
        value("Width:", &g.width);
        value("Height:", &g.height);
        // Only ever set to true; an unmapped window, or no xwininfo output at all, leaves it
        // false.
        if (line.find("Map State: IsViewable") != std::string::npos)
            g.viewable = true;
    }
    return g;
}

void Keys(unsigned long window, const std::string& keys)
{
    const std::string id = std::to_string(window);
    // --sync waits until the focus has moved before typing, and --clearmodifiers lifts any held
    // modifiers for these keys.
    Output("xdotool windowfocus --sync " + id + " key --clearmodifiers " + keys);
}

void Click(unsigned long window, int x, int y, int button)
{
    // The 0.3 s pauses after the move and after the click give the program time to handle each
    // event before the next one.
    Output("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " "
        + std::to_string(y) + " sleep 0.3 click " + std::to_string(button) + " sleep 0.3");
}

unsigned long WaitForOneWindow(const std::string& title, int milliseconds)
{
    std::vector<unsigned long> found;
    // The predicate overwrites found on every poll, so after WaitFor returns, found holds the last
    // poll's windows.
    WaitFor(
        [&] {
            found = WindowsTitled(title);
            return found.size() == 1 && GeometryOf(found[0]).viewable;
        },
        milliseconds);
    // Returns 0 when the last poll found no window or several.
    return found.size() == 1 ? found[0] : 0;
}

} // namespace tmtest
