#pragma once

#include <string>
#include <sys/types.h>

namespace tmtest {

// A private X server of its own for as long as the object lives, on a display number it picks
// itself (no TCP). display() is empty when none could be started (no Xvfb on this machine).
class Xvfb {
public:
    Xvfb(int width, int height);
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
