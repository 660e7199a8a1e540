#pragma once
// A fixed-size path with its own scratch buffer: the install and data folders, pack paths and the
// file dialogs. The text always holds at most MAX_PATH (260) characters and a terminating zero;
// query results are written into the scratch buffer and stay valid until the next query.

#include <windows.h>

class PathBuffer {
public:
    static constexpr int kMaxChars = MAX_PATH;

    PathBuffer();

    const char* Text() const { return m_text; }
    int Length() const;
    bool IsEmpty() const { return m_text[0] == 0; }

    // Empties the text, then copies at most 260 characters of s (nothing for a null s).
    void Set(const char* s);
    // printf into the text, cut at 260 characters; a null format leaves the text as it was.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends s when the whole stays within 260 characters, else leaves the text as it was.
    bool Append(const char* s);
    // Appends "\" when the text is not empty, does not end in "\" and has room.
    void AppendBackslash();
    // The text names a file that fopen can open for reading.
    bool Exists() const;

    int GetFileKind() const;
    static const char* GetExtensionForKind(int kind);

    // The text after the last "\", else after the last ":", else all of it.
    const char* GetFileName();
    // The text up to and including the last "\"; ".\" when there is none.
    const char* GetFolder();
    // The whole text (wholePath) or GetFileName, cut at its last ".".
    const char* GetStem(bool wholePath);

    // Cuts the text at its last "." (wherever it lies), then appends "." (unless ext holds one) and
    // ext when ext is given; the result is cut at 260 characters.
    void ReplaceExtension(const char* ext);
    // ReplaceExtension with the kind's extension; a kind without one only cuts.
    void ReplaceExtensionByKind(int kind);
    void SetWithKind(const char* s, int kind);

    // The current folder with a trailing "\".
    void SetCurrentFolder();
    // The documents folder (through "SHFolder.dll") with a trailing "\"; with sub, that folder
    // below it, created when missing. Returns whether the text is not empty.
    bool SetDocumentsFolder(const char* sub);
    // The Windows folder with a trailing "\". Returns whether the text is not empty (it stays
    // empty when there is no Windows folder or it does not fit with its "\").
    bool SetWindowsFolder();
    // The common open (open true) or save dialog, into the text. Returns whether a file was chosen.
    bool ChooseFile(HWND owner, bool open, const char* filter, const char* defaultExt, const char* title,
        const char* initialDir);

private:
    char m_text[kMaxChars + 1];
    char m_scratch[kMaxChars + 1];
};

// Whether text is not empty and ends in "\" (false for a null text).
bool EndsWithBackslash(const char* text);
