// Case-insensitive compares and the Windows library's formatting helpers.

#include <crt.h>
#include <winbase.h>

#include <cstdarg>
#include <cstdio>

namespace {

// Folds only ASCII A to Z; bytes above 127 are left as they are, whatever the locale.
int FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

int CompareIgnoringCase(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const int x = FoldAscii(static_cast<unsigned char>(a[i]));
        const int y = FoldAscii(static_cast<unsigned char>(b[i]));
        // If only one string has ended, x and y already differ and the loop returns, so stopping
        // at x == 0 means both ended together and no byte past either terminator is read.
        if (x != y || x == 0)
            return x - y;
    }
    return 0;
}

} // namespace

int _stricmp(const char* a, const char* b)
{
    // The largest size_t stands for no limit, so the loop ends only at a difference or the shared
    // terminator.
    return CompareIgnoringCase(a, b, static_cast<size_t>(-1));
}

int _strnicmp(const char* a, const char* b, size_t count)
{
    return CompareIgnoringCase(a, b, count);
}

int stricmp(const char* a, const char* b)
{
    return _stricmp(a, b);
}

int strnicmp(const char* a, const char* b, size_t count)
{
    return _strnicmp(a, b, count);
}

// A null pointer comes back unchanged; otherwise only ASCII capitals are lowered, in place.
char* _strlwr(char* text)
{
    if (text) {
        for (char* p = text; *p; ++p)
            *p = static_cast<char>(FoldAscii(static_cast<unsigned char>(*p)));
    }
    return text;
}

int _snprintf(char* buffer, size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, count, format, args);
    va_end(args);
    // Output that did not fit answers -1; vsnprintf has still written a terminated prefix of count
    // - 1 characters when count is nonzero.
    if (length < 0 || static_cast<size_t>(length) >= count)
        return -1;
    return length;
}

int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    const int difference = CompareIgnoringCase(a, b, static_cast<size_t>(-1));
    // The byte difference is clamped to -1, 0 or 1.
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}
