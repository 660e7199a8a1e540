#pragma once
// One title of the music playlist: its name is the file's full path. It keeps the title's duration
// once measured, for the music panel's list.

#include "engine/io/NamedList.h"

class PlaylistEntry : public NamedListNode {
public:
    // Duration cache values besides whole seconds.
    static constexpr int kFileMissing = -1;
    static constexpr int kFormatNotSupported = -2;
    static constexpr int kOutOfMemory = -3;
    static constexpr int kOtherError = -4;

    explicit PlaylistEntry(const char* path) : NamedListNode(path) { }

    // The file-name part of the path, "*", then the duration ("%02d:%02d", from one hour on
    // "%02d:%02d:%02d") or the status word of a title that cannot be played. The file is measured on
    // the first call. The text sits in a buffer that every entry shares.
    const char* DisplayText();
    // Whole seconds or a status code; 0 until measured.
    int Duration() const { return m_duration; }

private:
    void Probe();

    int m_duration = 0;
    // A title shorter than one second measures 0 seconds; it is still measured only once.
    bool m_probed = false;
};
