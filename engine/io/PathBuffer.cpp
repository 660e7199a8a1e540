/*
 * Every edit keeps m_text within kMaxChars characters plus a terminator, either by bounded copies
 * or by refusing the change. GetFileName, GetFolder and GetStem write into the one m_scratch
 * buffer and return it, so each call overwrites the last, and GetStem builds on GetFileName's
 * result. The folder setters fill m_text from Windows calls and end it in a backslash. ChooseFile
 * lets the dialog write straight into m_text.
 */
#include "engine/io/PathBuffer.h"

#include "engine/io/FileKind.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most kMaxChars characters of s into a buffer of kMaxChars + 1.
void CopyBounded(char* to, const char* s)
{
    // strnlen stops at kMaxChars, so a 300-character s keeps only its first 260.
    const size_t length = strnlen(s, PathBuffer::kMaxChars);
    std::memcpy(to, s, length);
    to[length] = 0;
}

} // namespace

PathBuffer::PathBuffer()
{
    std::memset(m_text, 0, sizeof(m_text));
    std::memset(m_scratch, 0, sizeof(m_scratch));
}

int PathBuffer::Length() const
{
    return static_cast<int>(std::strlen(m_text));
}

void PathBuffer::Set(const char* s)
{
    m_text[0] = 0;
    if (s)
        CopyBounded(m_text, s);
}

void PathBuffer::Format(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    // vsnprintf writes at most sizeof(m_text) bytes including the terminator, so longer output is
    // cut at 260 characters.
    std::vsnprintf(m_text, sizeof(m_text), format, args);
    va_end(args);
}

bool PathBuffer::Append(const char* s)
{
    if (!s)
        return false;
    const size_t length = std::strlen(m_text);
    const size_t extra = std::strlen(s);
    // For example, 250 characters plus 11 would make 261, so nothing is appended; exactly 260 is
    // allowed.
    if (length + extra > static_cast<size_t>(kMaxChars))
        return false;
    std::memcpy(m_text + length, s, extra + 1);
    return true;
}

void PathBuffer::AppendBackslash()
{
    const size_t length = std::strlen(m_text);
    // An empty text gets no backslash, so it never turns into the root "\".
    if (length > 0 && m_text[length - 1] != '\\')
        Append("\\");
}

bool PathBuffer::Exists() const
{
    if (IsEmpty())
        return false;
    FILE* file = fopen(m_text, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

int PathBuffer::GetFileKind() const
{
    return FileKindOfPath(m_text);
}

const char* PathBuffer::GetExtensionForKind(int kind)
{
    return ExtensionForFileKind(kind);
}

const char* PathBuffer::GetFileName()
{
    const char* start = std::strrchr(m_text, '\\');
    if (!start)
        start = std::strrchr(m_text, ':');
    // "C:\data\fish.kmf" gives "fish.kmf", and "C:fish.kmf" reaches the same result through the
    // colon.
    CopyBounded(m_scratch, start ? start + 1 : m_text);
    return m_scratch;
}

const char* PathBuffer::GetFolder()
{
    const char* slash = std::strrchr(m_text, '\\');
    if (!slash) {
        std::strcpy(m_scratch, ".\\");
        return m_scratch;
    }
    // The length includes the backslash, so "C:\data\fish.kmf" yields "C:\data\".
    const size_t length = static_cast<size_t>(slash - m_text) + 1;
    std::memcpy(m_scratch, m_text, length);
    m_scratch[length] = 0;
    return m_scratch;
}

const char* PathBuffer::GetStem(bool wholePath)
{
    if (wholePath)
        CopyBounded(m_scratch, m_text);
    else
        GetFileName();
    if (char* dot = std::strrchr(m_scratch, '.'))
        *dot = 0;
    return m_scratch;
}

void PathBuffer::ReplaceExtension(const char* ext)
{
    // The cut happens at the last dot anywhere in the text, so "C:\v1.2\file" becomes "C:\v1".
    if (char* dot = std::strrchr(m_text, '.'))
        *dot = 0;
    if (!ext)
        return;
    size_t length = std::strlen(m_text);
    // The dot is added only while there is room, and the extension is then cut to what remains, so
    // the text never exceeds kMaxChars.
    if (!std::strchr(ext, '.') && length < static_cast<size_t>(kMaxChars))
        m_text[length++] = '.';
    const size_t room = static_cast<size_t>(kMaxChars) - length;
    const size_t extra = strnlen(ext, room);
    std::memcpy(m_text + length, ext, extra);
    m_text[length + extra] = 0;
}

void PathBuffer::ReplaceExtensionByKind(int kind)
{
    ReplaceExtension(GetExtensionForKind(kind));
}

void PathBuffer::SetWithKind(const char* s, int kind)
{
    Set(s);
    ReplaceExtensionByKind(kind);
}

void PathBuffer::SetCurrentFolder()
{
    // When the buffer is too small, the call returns the size it needs, which exceeds kMaxChars.
    const DWORD length = GetCurrentDirectoryA(sizeof(m_text), m_text);
    if (length == 0 || length > static_cast<DWORD>(kMaxChars)) {
        m_text[0] = 0; // no current folder, or one too long for the buffer
        return;
    }
    AppendBackslash();
}

bool PathBuffer::SetDocumentsFolder(const char* sub)
{
    m_text[0] = 0;
    typedef HRESULT(WINAPI * FolderPathFunction)(HWND, int, HANDLE, DWORD, LPSTR);
    // The function is looked up at run time, so a missing library or export only leaves the text
    // empty.
    if (HMODULE library = LoadLibraryA("SHFolder.dll")) {
        const auto folderPath = reinterpret_cast<FolderPathFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(library, "SHGetFolderPathA")));
        if (folderPath) {
            char folder[MAX_PATH + 1] = {};
            if (SUCCEEDED(folderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, folder))) {
                Set(folder);
                AppendBackslash();
            }
        }
        FreeLibrary(library);
    }
    // Without a documents folder, the sub folder is never tried and the result is false.
    if (sub && !IsEmpty()) {
        Append(sub);
        AppendBackslash();
        CreateDirectoryA(m_text, nullptr); // an existing folder is no failure
    }
    return !IsEmpty();
}

bool PathBuffer::SetWindowsFolder()
{
    // MAX_PATH is passed as the size, so a return of MAX_PATH or more means the name did not fit.
    const UINT length = GetWindowsDirectoryA(m_text, MAX_PATH);
    if (length == 0 || length >= static_cast<UINT>(MAX_PATH)) {
        m_text[0] = 0; // none, or one too long for the buffer
        return false;
    }
    if (!EndsWithBackslash(m_text) && !Append("\\"))
        m_text[0] = 0; // a name appended later would run into the folder's own
    return !IsEmpty();
}

bool PathBuffer::ChooseFile(HWND owner, bool open, const char* filter, const char* defaultExt,
    const char* title, const char* initialDir)
{
    OPENFILENAMEA dialog;
    std::memset(&dialog, 0, sizeof(dialog));
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFile = m_text;
    // The dialog may write up to MAX_PATH characters, terminator included; the current text serves
    // as the initial file name.
    dialog.nMaxFile = MAX_PATH;
    dialog.nFilterIndex = 1;
    dialog.lpstrFilter = filter ? filter : "All Files(*.*)\0*.*\0";
    dialog.lpstrDefExt = defaultExt;
    dialog.lpstrTitle = title ? title : (open ? "Load" : "Save");
    dialog.lpstrInitialDir = initialDir ? initialDir : ".";
    dialog.Flags
        = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NONETWORKBUTTON | (open ? OFN_FILEMUSTEXIST : 0);
    return (open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog)) != FALSE;
}

bool EndsWithBackslash(const char* text)
{
    if (!text || !*text)
        return false;
    return text[std::strlen(text) - 1] == '\\';
}
