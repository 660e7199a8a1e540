#pragma once
// Writes a file whole by replacing it. The bytes go to a temporary file of this writer's own, made
// new beside the target (target + ".new." + the process id and a count, created exclusively, so a
// link planted under a temporary's name is never written through), which is renamed over the
// target once everything is written. Until then the target stays as it was; a write that fails, or
// that is never committed, leaves the target untouched and no temporary file behind. Where the
// folder cannot be written, nothing is.
//
// Several writers of one target (copies of the program on other displays, ending together) each
// write and rename only their own temporary. A writer holds a lock on its temporary for as long as
// the temporary lives; one whose writer was killed is left unlocked, and the next writer of the
// target removes it, together with what an older version left under target + ".new". A temporary
// whose lock is held is never removed.

#include <cstddef>
#include <string>

class ReplacingFile {
public:
    explicit ReplacingFile(const char* target);
    // Discards an uncommitted temporary file.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Whether the temporary file was made.
    bool IsOpen() const { return m_file >= 0; }
    // Appends the bytes; false (and the replacement is off) when they could not all be written.
    bool Write(const void* data, size_t length);
    // Renames the temporary file over the target, then closes it; false when anything failed, the
    // target then as it was.
    bool Commit();

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;
    int m_file = -1;
    bool m_failed = false;
};
