#pragma once
// The music playlist ("Musics.txt" in the data folder): what plays next, through its player.
//
// PLACEHOLDER until the playlist exists: the operations below are the ones the saver application
// calls. The list stays empty: Init neither reads nor creates the list file, and nothing is saved.

#include "ui/app/MediaPlayer.h"

#include <windows.h>

class UserSetRecord;

class Playlist {
public:
    // The window that receives the player's messages, the list file and the settings record whose
    // playlist part the list keeps.
    void Init(HWND window, const char* listPath, UserSetRecord* settings);
    void PlayNext();
    // The index of the current entry, -1 when none.
    int GetCurrentIndex() const { return -1; }
    void SaveIfModified();
    // The current index and play position into the settings record.
    void StoreResumePoint();

    MediaPlayer& Player() { return m_player; }

private:
    MediaPlayer m_player;
};

// The program's playlist.
extern Playlist g_Playlist;
