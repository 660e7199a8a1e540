#pragma once
// The desktop's file chooser (GTK 3's native chooser, which goes through the desktop portal where
// one runs). GTK starts the first time a chooser is really shown, on the calling thread, and runs
// only while the chooser is open: SDL keeps its own display connection, events and locale.

#include <string>
#include <utility>
#include <vector>

namespace platform::dialogs {

struct FileChoice {
    bool open = true; // else save
    bool multiple = false;
    std::string title;
    std::string folder; // host path of the folder to start in; empty for the chooser's own
    // Filter entries: a description and its patterns ("*.wav; *.mp3").
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 0; // first shown, 0-based
};

// Shows the chooser and waits for the user. The chosen host paths (several only with multiple);
// empty when cancelled or when no chooser can be shown.
std::vector<std::string> ChooseFiles(const FileChoice& choice);

} // namespace platform::dialogs
