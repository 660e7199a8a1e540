#pragma once
// The texts of the GUIInfo table that the playlist shows: dialog titles and the status words of
// titles that cannot be played.

// GUIInfo keys.
constexpr int kTextAddMusicTitle = 1501;
constexpr int kTextImportListTitle = 1503;
constexpr int kTextSaveListTitle = 1504;

// The text of a GUIInfo key; null when the table has none.
const char* PlaylistText(int key);
// The status word of a duration status (-1 missing .. -4 other error): GUIInfo 1510-1513.
const char* PlaylistStatusWord(int status);
