#pragma once
// Other programs started from a test: the built programs, or this test program started again to
// play the other side of a conversation between programs.

#include <string>
#include <sys/types.h>
#include <vector>

namespace tmtest {

// Starts argv[0] (looked up on PATH when it has no slash) with this process's environment, where
// each "NAME=value" of environment adds or replaces a variable and a bare "NAME" removes one (of
// several changes to one name the last counts); in
// folder when one is given. -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
    const std::string& folder = {});

// This test program started again to run the tests that testFilter names, disabled ones included.
// The copy's temporary folder (TMPDIR, where its home goes) is a folder of this program's making,
// which RemoveFoldersOfEndedCopies removes once the copy has ended: a copy that is killed cannot
// remove what it made.
pid_t SpawnSelf(const std::string& testFilter, const std::vector<std::string>& environment = {});

// Removes the temporary folders of the copies (SpawnSelf) that have ended, whether reaped or not;
// those of copies still running stay until they end or this program does. Every test program
// calls it when a test ends (TestMain.cpp).
void RemoveFoldersOfEndedCopies();

// Waits for the program to end: its exit code, or -1 when a signal ended it or it did not end
// within the time (it is then killed).
int WaitForExit(pid_t pid, int milliseconds);

} // namespace tmtest
