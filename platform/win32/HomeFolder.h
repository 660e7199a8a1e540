#pragma once
// The user's home folder, where the layer's per-user folders (documents, settings store, window
// directory) are found when no XDG variable names them.

#include <string>

namespace platform {

// $HOME when it is absolute, else the home of the user's password entry; without trailing
// slashes. Empty when there is none.
std::string HomeFolder();

// The path without the slashes at its end ("/" stays).
std::string StripTrailingSlashes(std::string path);

} // namespace platform
