#pragma once
// C runtime string helpers of the Windows C library, and fopen over Windows-style paths.
//
// fopen: in every file that includes this header (or <windows.h>), fopen resolves its path the
// way the other file calls do ("\" or "/", each component matched without regard to case when the
// exact name does not exist); only a regular file opens (a folder, a FIFO or a device fails and
// nothing waits), and "x" in the mode creates a new file only.

#include "windef.h"
#include "winerror.h"

#include <cstddef>
#include <cstdio>

FILE* tm_fopen(const char* path, const char* mode);
namespace std {
using ::tm_fopen;
}
#define fopen(path, mode) tm_fopen(path, mode)

// ASCII case-insensitive compares (letters fold to lower case): <0, 0 or >0.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int stricmp(const char* a, const char* b);
int strnicmp(const char* a, const char* b, size_t count);
// Lower-cases ASCII letters in place; returns text.
char* _strlwr(char* text);

// Formats at most count bytes. Returns the length written, or -1 when the text did not fit.
// Unlike the Windows library, the output is always terminated within count (when count > 0).
int _snprintf(char* buffer, size_t count, const char* format, ...) __attribute__((format(printf, 3, 4)));
