#pragma once
// Where the window directory of a user and display may live. A process keeps its own files in the
// first place it can use and reads every place that holds a directory of its display, so programs
// that settled in different places (a runtime folder that appeared after the first start, one
// that was full) still find each other.
//
// The places, best first: $XDG_RUNTIME_DIR/tidemere-windows (an absolute one only), then
// /tmp/tidemere-windows-<uid>, then tidemere-windows-<host> in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), for when no private folder can be had in /tmp (another user
// made that name first). The host name keeps machines that share a home apart. Each holds
// "display-<name>" per display; both levels are the user's alone (a real folder, no link, owned by
// the user, closed to others), else they are not used at all.

#include <string>
#include <vector>

namespace platform::user {

// The folders the places are made from; empty where the user has none.
struct DirectoryPlaces {
    std::string runtime; // $XDG_RUNTIME_DIR
    std::string temporary; // /tmp
    std::string cache; // $XDG_CACHE_HOME, else ~/.cache
    std::string host; // this machine's name
};

DirectoryPlaces PlacesOfThisUser();

// A folder that may hold the directory of a display.
struct DisplayFolder {
    std::string path; // <place>/display-<name>
    // The cache folder may be made when missing; a runtime folder belongs to the session, which
    // makes it, and is never made here.
    bool mayMakeParent = false;
};

// The folders that may hold the directory of a display (DisplayFolderName), best first.
std::vector<DisplayFolder> DisplayFolderCandidates(const DirectoryPlaces& places, const std::string& display);

// Makes a candidate and its place where missing: true when both are the user's alone. why says
// what stands in the way otherwise.
bool MakeDisplayFolder(const DisplayFolder& folder, std::string* why);
// Whether a candidate exists and both it and its place are the user's alone.
bool PrivateDisplayFolder(const std::string& path);

} // namespace platform::user
