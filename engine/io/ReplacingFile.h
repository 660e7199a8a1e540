#pragma once
// Writes a file whole by replacing it. The bytes go to a temporary file made new beside the target
// (target + ".new", created exclusively: a file left there by an earlier run, or a link planted
// under that name, is removed and never written through), which is renamed over the target once
// everything is written. Until then the target stays as it was; a write that fails, or that is
// never committed, leaves the target untouched and no temporary file behind. Where the folder
// cannot be written, nothing is.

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
    // Closes the temporary file and renames it over the target; false when anything failed, the
    // target then as it was.
    bool Commit();

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;
    int m_file = -1;
    bool m_failed = false;
};
