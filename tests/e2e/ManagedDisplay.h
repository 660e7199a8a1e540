#pragma once
// A desktop of a test's own, as users have them rather than the shared bare X server: a private
// Xvfb with the screens given and, when asked, a window manager (openbox) looking after it.
// DISPLAY names it while the object lives, so the X tools and the programs the test starts use it.

#include "tests/support/TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tmtest {

class ManagedDisplay {
public:
    // screens: Xvfb's screen sizes ("1280x720x24"), screen 0 first.
    ManagedDisplay(const std::vector<std::string>& screens, bool windowManager);
    ~ManagedDisplay();
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    // Whether the server (and the window manager, when asked for) runs; else why not.
    bool Ready() const { return m_why.empty(); }
    const std::string& Why() const { return m_why; }
    // ":N"
    const std::string& Name() const { return m_name; }

private:
    TempDir m_dir;
    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_name;
    std::string m_why;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace tmtest
