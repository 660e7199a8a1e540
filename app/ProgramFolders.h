#pragma once
// The program's folders at start-up: the install folder from the App Paths value in the registry
// (which also becomes the current folder, so that data paths resolve against it) and the per-user
// data folder.

#include <string>

class RegistryKey;

// Opens the App Paths key of the screensaver with key and reads its default value. With both: the
// install folder is the value's folder part and the current folder moves there. Otherwise the
// install folder is empty and the current folder stays.
void ReadInstallFolder(RegistryKey* key);

// The data folder (created when missing); the install folder when there is none; with a trailing
// "\" unless empty.
void SetUpDataFolder();

// Whether the folder the program reads its data from (the install folder that ReadInstallFolder
// found, else the current folder) can be used: empty when it holds the program's data (its
// "Shader" folder); otherwise the one message for the user, naming the folder, what is wrong with
// it (no folder recorded, the recorded one missing or its path too long, the data not there) and
// that tidemere-install records it.
std::string InstallFolderProblem();
