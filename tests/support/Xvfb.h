#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tmtest {

// A private X server of its own for as long as the object lives, on a display number it picks
// itself (no TCP), started with the server arguments given (e.g. "-extension", "GLX" for a server
// without OpenGL). display() is empty when none could be started (no Xvfb on this machine).
class Xvfb {
public:
    Xvfb(int width, int height, const std::vector<std::string>& arguments = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace tmtest
