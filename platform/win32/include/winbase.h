#pragma once
// KERNEL base services: files and folders, directory search, case-insensitive compares, movable
// memory blocks, text conversion between the narrow encoding (UTF-8) and UTF-16, events.
//
// Paths: every call accepts "\" and "/" as separators and resolves each component without regard
// to case when the exact name does not exist; paths handed out use "\".

#include "windef.h"
#include "winerror.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
// A symbolic link (to a file or a folder): callers that walk folders must not follow it.
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400

// ---- folders and files

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);
DWORD GetFileAttributesA(LPCSTR path);

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
// Renames a file; with MOVEFILE_REPLACE_EXISTING an existing target is replaced in one step (no
// moment without either file); MOVEFILE_WRITE_THROUGH returns only once the data is on disk.
BOOL MoveFileExA(LPCSTR existingPath, LPCSTR newPath, DWORD flags);

// ---- directory search

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// The pattern's last component may hold "*" and "?" and is matched without regard to case
// ("*.*" also matches names without a dot). "." and ".." are listed like any other entry. Matches
// come in a stable order (by name, without regard to case). Nothing found: INVALID_HANDLE_VALUE
// with ERROR_FILE_NOT_FOUND (or ERROR_PATH_NOT_FOUND when the folder does not exist).
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
// FALSE with ERROR_NO_MORE_FILES after the last match.
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);

// ---- strings

// Case-insensitive compare (ASCII letters fold; other bytes compare by value): -1, 0 or 1.
int lstrcmpiA(LPCSTR a, LPCSTR b);

// ---- movable memory

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked; FALSE once unlocked (GetLastError NO_ERROR) or on a bad handle.
BOOL GlobalUnlock(HGLOBAL memory);
// NULL on success; the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);

// ---- arithmetic

// number * numerator / denominator through a 64-bit product, rounded to the nearest (halves away
// from zero); -1 when the denominator is 0 or the result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// ---- text conversion: every narrow code page is UTF-8

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

// Lengths of -1 mean "up to and including the terminating zero". A zero output size asks for the
// size needed. Invalid input becomes U+FFFD. Too small an output: 0 with ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(
    UINT codePage, DWORD flags, LPCSTR text, int textLength, LPWSTR output, int outputLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int textLength, LPSTR output,
    int outputLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// ---- events and handles

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL CloseHandle(HANDLE object);
