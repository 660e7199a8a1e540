#include "ui/app/Playlist.h"

// PLACEHOLDER until the playlist exists.

Playlist g_Playlist;

void Playlist::Init(HWND, const char*, UserSetRecord*) { }

void Playlist::PlayNext() { }

void Playlist::SaveIfModified() { }

void Playlist::StoreResumePoint() { }
