/*
 * Reads language text tables made of lines holding a four-digit key and a text, and keeps each
 * text as a pointer into the table's own data block. A table loads from a loose file, from a
 * program resource named after a pack, or from the pack file itself. The typed getters read
 * numbers from a key's text with sscanf. LoadLanguageTable fills each known table once from the
 * Language pack in the install folder.
 */
#include "ui/app/TextTable.h"

#include "engine/io/DataStream.h"
#include "engine/io/FileKind.h"
#include "engine/io/PathBuffer.h"
#include "engine/io/ResourcePack.h"
#include "services/ProgramGlobals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

TextTable g_LanguageTables[kTextTableKindCount];

namespace {

bool IsBlank(uint8_t c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// The entry of the first pack source that yields a table: the program resource named after the
// pack's stem, then the pack file.
bool LoadFromPack(TextTable& table, const char* packPath, const char* entryName)
{
    PathBuffer stem;
    stem.Set(packPath);
    const std::string resourceName = stem.GetStem(false);
    const struct {
        const char* path;
        int mode;
    } sources[] = {{resourceName.c_str(), DataStream::ModeResource}, {packPath, DataStream::ModeFile}};
    // A source that will not open, lacks the entry, or holds an entry that parses to no lines
    // gives way to the next source.
    for (const auto& source : sources) {
        ResourcePack pack;
        if (!pack.Open(source.path, source.mode) || !pack.ReadEntry(entryName, TextTable::kMaxTableBytes))
            continue;
        if (table.Parse(pack.ReleaseEntry(false)))
            return true;
    }
    return false;
}

} // namespace

TextTable::TextTable() = default;

TextTable::~TextTable() = default;

void TextTable::Clear()
{
    m_entries.clear();
    m_block.reset();
}

bool TextTable::Parse(DataBlockPtr block)
{
    Clear();
    // The table keeps the block because each entry's text points into it. Line ends are
    // overwritten with NULs in place.
    m_block = std::move(block);
    if (!m_block || !m_block->data || m_block->size <= 0)
        return false;
    uint8_t* bytes = m_block->data;
    const int n = m_block->size;
    // There can be at most one more line than there are line ends, so the reserve covers every
    // entry.
    int lines = 1;
    for (int i = 0; i < n; ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            bytes[i] = 0;
            ++lines;
        }
    m_entries.reserve(size_t(lines));
    int i = 0;
    while (i < n) {
        while (i < n && IsBlank(bytes[i]))
            ++i;
        // Fewer than four bytes left cannot hold a key, so parsing ends here.
        if (n - i < 4)
            break;
        if (bytes[i] != ';' && bytes[i] != '/' && IsDigit(bytes[i]) && IsDigit(bytes[i + 1])
            && IsDigit(bytes[i + 2]) && IsDigit(bytes[i + 3])) {
            // Example: "1510  Text" gives key 1510 and the text "Text", with the blanks after the
            // key skipped. A line that does not start with four digits, such as a comment, adds
            // nothing.
            const int key = (bytes[i] - '0') * 1000 + (bytes[i + 1] - '0') * 100 + (bytes[i + 2] - '0') * 10
                + (bytes[i + 3] - '0');
            i += 4;
            while (i < n && IsBlank(bytes[i]))
                ++i;
            m_entries.push_back(TextTableEntry {int16_t(key), reinterpret_cast<const char*>(bytes + i)});
        }
        // The rest of the line, then the empty lines after it (the block ends in a NUL too).
        while (i < n && bytes[i] != 0)
            ++i;
        while (i < n && bytes[i] == 0)
            ++i;
    }
    // An empty table counts as failure, so the loaders move on to their next source.
    return !m_entries.empty();
}

bool TextTable::Load(const char* packPath, const char* name, bool tryLooseFile)
{
    if (!name)
        return false;
    // The loose file is opened by the name as given, while the pack is searched only by the name's
    // file-name part.
    if (tryLooseFile) {
        DataStream stream;
        if (stream.Open(name, DataStream::ModeFile) && Parse(stream.ReadAll(kMaxTableBytes)))
            return true;
    }
    if (!packPath)
        return false;
    PathBuffer entry;
    entry.Set(name);
    const std::string entryName = entry.GetFileName();
    return LoadFromPack(*this, packPath, entryName.c_str());
}

const char* TextTable::Text(int key) const
{
    // Linear search; when a key repeats, the first line wins.
    for (const TextTableEntry& entry : m_entries)
        if (entry.key == key)
            return entry.value;
    return nullptr;
}

bool TextTable::GetInt(int key, int* out) const
{
    const char* value = Text(key);
    if (!value)
        return false;
    // True whenever the key exists; numbers that sscanf cannot read leave their outputs as they
    // were.
    std::sscanf(value, "%d", out);
    return true;
}

bool TextTable::GetInt2(int key, int out[2]) const
{
    const char* value = Text(key);
    if (!value)
        return false;
    std::sscanf(value, "%d %d", &out[0], &out[1]);
    return true;
}

bool TextTable::GetInt3(int key, int* a, int* b, int* c) const
{
    const char* value = Text(key);
    if (!value)
        return false;
    std::sscanf(value, "%d %d %d", a, b, c);
    return true;
}

bool TextTable::GetInt4(int key, int* a, int* b, int* c, int* d) const
{
    const char* value = Text(key);
    if (!value)
        return false;
    std::sscanf(value, "%d %d %d %d", a, b, c, d);
    return true;
}

bool TextTable::GetRect(int key, RECT* rect) const
{
    // Seeded with the rect, so numbers missing from the text keep the caller's edges.
    int v[4] = {rect->left, rect->top, rect->right, rect->bottom};
    if (!GetInt4(key, &v[0], &v[1], &v[2], &v[3]))
        return false;
    *rect = RECT {v[0], v[1], v[2], v[3]};
    return true;
}

bool TextTable::GetColour(int key, COLORREF* out) const
{
    // Channels not given keep the caller's: the colour is never made of unread numbers.
    int red = int(*out & 0xFF), green = int((*out >> 8) & 0xFF), blue = int((*out >> 16) & 0xFF);
    // Example: "300 128 -5" gives red 255, green 128 and blue 0 after clamping, with red in the
    // low byte.
    if (!GetInt3(key, &red, &green, &blue))
        return false;
    // A number past a channel's byte stays in its channel rather than spilling into the next one.
    auto channel = [](int value) { return COLORREF(std::clamp(value, 0, 255)); };
    *out = channel(red) | channel(green) << 8 | channel(blue) << 16;
    return true;
}

const char* TextTableName(int kind)
{
    switch (kind) {
    case kTextTableSystem:
        return "System";
    case kTextTableInfo:
        return "Info";
    case kTextTableHelp:
        return "Help";
    case kTextTableGuiInfo:
        return "GUIInfo";
    case kTextTableGuiRect:
        return "GUIRect";
    case kTextTableGuiText:
        return "GUIText";
    case kTextTableGuiHint:
        return "GUIHint";
    default:
        return nullptr;
    }
}

bool LoadLanguageTable(int kind)
{
    const char* name = TextTableName(kind);
    if (!name)
        return false;
    TextTable& table = g_LanguageTables[kind];
    // A table with entries is already loaded. An empty one, including one whose earlier load
    // failed, is loaded again.
    if (table.Count() > 0)
        return true;
    PathBuffer entry;
    entry.SetWithKind(name, FileKindTxt);
    PathBuffer pack;
    pack.Set(g_InstallFolder.Text());
    if (!pack.Append("Language"))
        return false;
    // Only the pack is searched here, never a loose file, for the entry named after the table with
    // the txt kind.
    return table.Load(pack.Text(), entry.Text(), false);
}
