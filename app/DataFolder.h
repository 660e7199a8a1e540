#pragma once
// The per-user data folder: the documents folder + "Brinewave Tidemere" + "\". The screensaver
// keeps its settings record and playlist there, and the control tool deletes it; both form it here
// so that they always mean the same folder.

#include "engine/io/PathBuffer.h"

// Sets folder to the data folder, created when missing. False, with folder empty, when there is
// no documents folder or the whole path would not fit: the text then never names any other folder.
bool FormDataFolder(PathBuffer* folder);

// Whether path ends in "\" + the data folder's name + "\".
bool NamesDataFolder(const char* path);
