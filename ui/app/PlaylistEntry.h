#pragma once
// One title of the music playlist: its name is the file's full path. It keeps the title's duration
// once measured, for the music panel's list.

#include "engine/io/NamedList.h"

#include <string>

class PlaylistEntry : public NamedListNode {
public:
    // Duration cache values besides whole seconds.
    static constexpr int kFileMissing = -1;
    static constexpr int kFormatNotSupported = -2;
    static constexpr int kOutOfMemory = -3;
    static constexpr int kOtherError = -4;

    explicit PlaylistEntry(const char* path) : NamedListNode(path) { }

    void SetName(const char* s) override;

    // The one form a list keeps a path in: "\" separators, repeated separators as one, no "."
    // component, a ".." taking the folder before it away (kept at the start of a relative path,
    // dropped at the root), no separator at the end.
    static std::string NormalPath(const char* path);
    // What paths are compared by, so that one file is listed once: the normal form made absolute
    // against the current folder (where a relative path opens), each component as the file system
    // finds it. A name that exists only in another letter case stands for that file, as it opens
    // it; two names that differ in case are two files when both exist.
    static std::string PathKey(const char* path);
    // The key of this entry's path, found once.
    const std::string& Key();

    // The file-name part of the path, "*", then the duration ("%02d:%02d", from one hour on
    // "%02d:%02d:%02d") or the status word of a title that cannot be played. The file is measured on
    // the first call. The text sits in a buffer that every entry shares.
    const char* DisplayText();
    // Whole seconds or a status code; 0 until measured.
    int Duration() const { return m_duration; }

private:
    void Probe();

    std::string m_key;
    int m_duration = 0;
    // A title shorter than one second measures 0 seconds; it is still measured only once.
    bool m_probed = false;
};
