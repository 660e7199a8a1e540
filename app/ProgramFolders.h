#pragma once
// The program's folders at start-up: the install folder from the App Paths value in the registry
// (which also becomes the current folder, so that data paths resolve against it) and the per-user
// data folder.

class RegistryKey;

// Opens the App Paths key of the screensaver with key and reads its default value. With both: the
// install folder is the value's folder part and the current folder moves there. Otherwise the
// install folder is empty and the current folder stays.
void ReadInstallFolder(RegistryKey* key);

// The data folder (created when missing); the install folder when there is none; with a trailing
// "\" unless empty.
void SetUpDataFolder();
