/*
 * Each Find function scans the string backwards with FindLast and returns pointers into the
 * caller's string, so a range is valid only as long as that string is. The Get functions copy a
 * range into a new std::string.
 */
#include "engine/io/PathStrings.h"

#include <cstring>

namespace {

const char* NonNull(const char* path)
{
    return path ? path : "";
}

// The last c in [begin, end), or nullptr.
const char* FindLast(const char* begin, const char* end, char c)
{
    // Walking back from end and testing p[-1] never reads before begin, and an empty range returns
    // null at once.
    for (const char* p = end; p != begin; --p) {
        if (p[-1] == c)
            return p - 1;
    }
    return nullptr;
}

} // namespace

CharRange FindStem(const char* path)
{
    path = NonNull(path);
    const char* end = path + std::strlen(path);
    const char* dot = FindLast(path, end, '.');
    if (!dot)
        return {path, end};
    // The backslash is searched only before the dot, so "a\b.c\d" gives "b".
    const char* slash = FindLast(path, dot, '\\');
    return {slash ? slash + 1 : path, dot};
}

std::string GetStem(const char* path)
{
    return FindStem(path).ToString();
}

CharRange FindDirectory(const char* path)
{
    path = NonNull(path);
    const char* slash = FindLast(path, path + std::strlen(path), '\\');
    return {path, slash ? slash + 1 : path};
}

std::string GetDirectory(const char* path)
{
    return FindDirectory(path).ToString();
}

CharRange FindBeforeExtension(const char* path)
{
    path = NonNull(path);
    const char* end = path + std::strlen(path);
    const char* dot = FindLast(path, end, '.');
    return {path, dot ? dot : end};
}

std::string RemoveExtension(const char* path)
{
    return FindBeforeExtension(path).ToString();
}

CharRange FindFileName(const char* path)
{
    path = NonNull(path);
    const char* end = path + std::strlen(path);
    const char* slash = FindLast(path, end, '\\');
    return {slash ? slash + 1 : path, end};
}

bool ReplaceExtension(std::string& path, const char* ext)
{
    // A null or empty ext still leaves a trailing ".", so "fish.x" becomes "fish.".
    path = RemoveExtension(path.c_str()) + "." + NonNull(ext);
    return true;
}
