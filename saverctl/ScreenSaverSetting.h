#pragma once
// Making a file in the Windows folder the desktop's screensaver.

// Writes the Windows folder + fileName as the user's screensaver ("Control Panel\Desktop",
// "SCRNSAVE.EXE") and tells the running programs that a setting changed. Returns whether the value
// was written; nothing is written or told when the key cannot be opened for writing.
bool SetScreenSaver(const char* fileName);
