/*
 * Maps file extensions to numeric kind codes and back through the one table kKinds. Both lookups
 * scan it in order and return the first match: reading considers only entries flagged readable,
 * and writing takes the first entry of the kind flagged written.
 */
#include "engine/io/FileKind.h"

#include <windows.h>

#include <cstring>

namespace {

struct KindEntry {
    int kind;
    const char* extension;
    bool readable; // an extension read as this kind
    bool written; // the extension written for this kind
};

// Kind 2 has two extensions: bmp is both read and written, and msk is only read, so
// ExtensionForFileKind(2) gives "bmp".
const KindEntry kKinds[] = {
    {1, "dib", true, true},
    {2, "bmp", true, true},
    {2, "msk", true, false},
    {3, "dds", true, true},
    {4, "argb", true, true},
    {5, "spr", true, true},
    {6, "jpg", true, true},
    {7, "png", true, true},
    {8, "gif", true, true},
    {9, "tga", true, true},
    {10, "hdr", true, false},
    {11, "pfm", true, false},
    {12, "ppm", true, false},
    {13, "raw", true, true},
    {21, "txt", true, true},
    {22, "ini", true, true},
    {23, "sys", true, true},
    {31, "avi", true, true},
    {32, "wav", true, true},
    {33, "mdi", true, true},
    {34, "rgn", true, true},
    {51, "3ds", false, true},
    {52, "x", true, true},
    {53, "msh", true, true},
    {54, "tnk", true, true},
    {55, "fsh", true, true},
    {56, "m8", true, true},
    {57, "ami", true, true},
    {80, "def", true, false},
    {83, "fx", true, true},
    {84, "fxo", true, true},
    {121, "zip", true, true},
    {122, "kmx", true, true},
    {125, "kmf", true, true},
};

} // namespace

int FileKindOfPath(const char* path)
{
    if (!path)
        return FileKindNone;
    // strrchr searches the whole path, so for "dir.v2/file" the text after the dot is "v2/file",
    // which matches nothing and gives 0.
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return FileKindNone;
    for (const KindEntry& entry : kKinds) {
        if (entry.readable && _stricmp(dot + 1, entry.extension) == 0)
            return entry.kind;
    }
    return FileKindNone;
}

const char* ExtensionForFileKind(int kind)
{
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind && entry.written)
            return entry.extension;
    }
    return nullptr;
}
