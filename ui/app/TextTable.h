#pragma once
// Numbered text tables: plain text files whose lines hold a four-digit number and a value (the
// GUI's texts, font names, rectangles and colours), stored as entries of the "Language" pack in the
// install folder. The layout files use the same grammar.
//
// Grammar: lines end in CR, LF or both; blanks and TABs at a line start are skipped; a line whose
// first other character is ";" or "/" is a comment; four decimal digits start an entry (the key),
// blanks and TABs after them are skipped and the rest of the line is the value (trailing blanks
// kept, possibly empty); every other line is ignored. The first entry of a key wins.

#include "engine/io/DataBlock.h"

#include <windows.h>

#include <cstdint>
#include <vector>

struct TextTableEntry {
    int16_t key;
    const char* value; // inside the table's block
};

class TextTable {
public:
    TextTable();
    ~TextTable();
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    // Far more than any table of texts or layout numbers holds; a larger file or entry is refused
    // before it is read.
    static constexpr uint32_t kMaxTableBytes = 4u << 20;

    // Takes the block (its line ends become NULs) and replaces the table; true when at least one
    // entry was found.
    bool Parse(DataBlockPtr block);
    // The loose file name (when tryLooseFile), else or then the pack at packPath (a program
    // resource named after the pack first): its entry of name's file-name part. Either one holds
    // kMaxTableBytes at most.
    bool Load(const char* packPath, const char* name, bool tryLooseFile);
    void Clear();

    // By key, the first entry winning; null or false when the key is absent. The numeric look-ups
    // read like sscanf: numbers that are missing leave their outputs as they were, and the answer
    // is still true when the key exists.
    const char* Text(int key) const;
    bool GetInt(int key, int* out) const;
    bool GetInt2(int key, int out[2]) const;
    bool GetInt3(int key, int* a, int* b, int* c) const;
    bool GetInt4(int key, int* a, int* b, int* c, int* d) const;
    // Four numbers as left, top, right, bottom.
    bool GetRect(int key, RECT* rect) const;
    // Three numbers red, green, blue as a COLORREF; a missing number keeps that channel of *out, and
    // numbers outside 0 to 255 are taken as the nearest of the two.
    bool GetColour(int key, COLORREF* out) const;

    int Count() const { return int(m_entries.size()); }
    const TextTableEntry& Entry(int i) const { return m_entries[size_t(i)]; }

private:
    std::vector<TextTableEntry> m_entries;
    DataBlockPtr m_block;
};

// Table kinds; the pack entry of a kind is its name with the extension "txt".
enum TextTableKind : int {
    kTextTableSystem = 0,
    kTextTableInfo = 1,
    kTextTableHelp = 2,
    kTextTableGuiInfo = 4,
    kTextTableGuiRect = 5,
    kTextTableGuiText = 6,
    kTextTableGuiHint = 7,
    kTextTableKindCount = 8,
};

// The program's tables by kind, empty until loaded.
extern TextTable g_LanguageTables[kTextTableKindCount];

// The table name of a kind ("GUIInfo"), or null for a kind without one.
const char* TextTableName(int kind);
// Loads the table of one kind from the install folder's "Language" pack, once: true when it has
// entries (a failed load is tried again on the next call).
bool LoadLanguageTable(int kind);
