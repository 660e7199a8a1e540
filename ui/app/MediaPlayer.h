#pragma once
// Plays one music file at a time for the playlist and reports the player's events to the saver's
// window.
//
// PLACEHOLDER until the media player exists: the operations below are the ones the saver
// application calls; nothing plays, so they do nothing.

class MediaPlayer {
public:
    // Reacts to the player's events (WM_APP+3); posts WM_APP+4 when a title ends.
    void HandleGraphEvents() { }
    // Back to the start of the title.
    void Rewind() { }
};
