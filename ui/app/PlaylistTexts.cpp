#include "ui/app/PlaylistTexts.h"

// Placeholder: until the text tables exist, the GUIInfo texts the playlist uses are these (the
// English texts of the generated Language pack).
const char* PlaylistText(int key)
{
    switch (key) {
    case kTextAddMusicTitle:
        return "Add Music Files";
    case kTextImportListTitle:
        return "Import Playlist";
    case kTextSaveListTitle:
        return "Save Playlist";
    case 1510:
        return "Missing";
    case 1511:
        return "Unsupported";
    case 1512:
        return "No memory";
    case 1513:
        return "Error";
    }
    return nullptr;
}

const char* PlaylistStatusWord(int status)
{
    const char* word = status <= -1 && status >= -4 ? PlaylistText(1509 - status) : nullptr;
    return word ? word : "";
}
