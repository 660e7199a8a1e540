#pragma once
// File kinds: numeric codes naming file types by extension. Packs, images and effects are opened
// by kind.

// The codes the system itself uses; the table in FileKind.cpp holds every code.
enum FileKind {
    FileKindNone = 0,
    FileKindBmp = 2,
    FileKindTga = 9,
    FileKindTxt = 21,
    FileKindRgn = 34,
    FileKindPack = 125,
};

// The kind of a path: the text after the last "." of the whole path, without regard to case
// ("msk" reads as 2; "3ds" is only written and reads as 0). 0 for no "." or an unknown extension.
int FileKindOfPath(const char* path);
// The extension written for a kind (no "."), or nullptr for kinds without one (unknown kinds and
// the read-only ones).
const char* ExtensionForFileKind(int kind);
