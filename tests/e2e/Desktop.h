#pragma once
// A private home, settings store and window directory on the shared display, and the programs of
// the install folder started in them as a user's desktop starts them.

#include "tests/support/TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tmtest {

class Desktop {
public:
    // With traceMessages its programs write down what they receive from other programs, with
    // tracePresents what they put on screen (both change their timing a little).
    explicit Desktop(bool traceMessages = false, bool tracePresents = false);
    // Kills the programs it started that still run.
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    std::string Home() const { return m_dir.file("home"); }

    // What the desktop's programs received from other programs, when traced (TM_MESSAGE_TRACE).
    std::string MessageTrace() const;
    // The folder where the programs write down what they put on screen, when traced
    // (TM_PRESENT_TRACE: present.log and picture-N.bmp).
    std::string PresentTraceFolder() const { return m_dir.file("present"); }
    // How many compositions so far showed a device's frame ("frame WxH" lines of the trace).
    size_t FramesShown() const;

    // Programs start from this folder instead of the install folder from now on (a copy of it made
    // of links, say, with fewer species).
    void UseInstallFolder(const std::string& folder) { m_install = folder; }
    // Programs started from now on append what they write to standard error to this file.
    void CaptureErrors(const std::string& file) { m_errors = file; }

    // Starts a program of the install folder (else of the tools folder) from the install folder,
    // with the desktop's environment (and environment's "NAME=value" settings on top of it). -1
    // when it cannot be started.
    pid_t Start(const std::string& program, const std::vector<std::string>& args,
        const std::vector<std::string>& environment = {});

    // The exit code, or -1 when the program did not end in time (it is then killed) or was killed.
    static int Wait(pid_t pid, int milliseconds);
    static bool Running(pid_t pid);

private:
    TempDir m_dir;
    std::vector<pid_t> m_started;
    bool m_traceMessages;
    bool m_tracePresents;
    std::string m_install;
    std::string m_errors;
};

} // namespace tmtest
