// A numbered text table as the Language pack's entries are read: the entry of a pack held in
// memory handed to the table. Every entry must have a four-digit key and a value inside the
// table's block that ends before it and holds no line end; a key finds its first entry; the
// numeric look-ups give colours of three bytes.

#include "ui/app/TextTable.h"
#include "fuzz/support/MemoryPack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "text table: %s\n", what);
    std::abort();
}

// The look-ups of the program read a handful of keys; this reads as many.
constexpr int kMaxKeysRead = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryPack pack("Language", {{"GUIText.txt", data, size}});
    if (!pack.Pack() || !pack.Pack()->ReadEntry("GUIText.txt"))
        return 0;
    DataBlockPtr block = pack.Pack()->ReleaseEntry(false);
    const char* begin = reinterpret_cast<const char*>(block->data);
    const char* end = begin + block->size;
    TextTable table;
    const bool found = table.Parse(std::move(block));
    if (found != (table.Count() > 0))
        Fail("entries found, or not, against what the parse said");
    std::set<int> keys;
    for (int i = 0; i < table.Count(); ++i) {
        const TextTableEntry& entry = table.Entry(i);
        if (entry.key < 0 || entry.key > 9999)
            Fail("a key of more than four digits");
        if (entry.value < begin || entry.value > end)
            Fail("a value outside the table's block");
        const size_t length = std::strlen(entry.value);
        if (entry.value + length > end || std::strpbrk(entry.value, "\r\n"))
            Fail("a value that runs past the block or over a line end");
        if (keys.insert(entry.key).second && table.Text(entry.key) != entry.value)
            Fail("a key does not find its first entry");
    }
    int read = 0;
    for (int key : keys) {
        if (++read > kMaxKeysRead)
            break;
        int numbers[4] = {};
        RECT rect = {};
        COLORREF colour = 0x00808080;
        if (!table.GetInt(key, &numbers[0]) || !table.GetInt2(key, numbers)
            || !table.GetInt3(key, &numbers[0], &numbers[1], &numbers[2])
            || !table.GetInt4(key, &numbers[0], &numbers[1], &numbers[2], &numbers[3])
            || !table.GetRect(key, &rect) || !table.GetColour(key, &colour))
            Fail("a key that is there is not found by a numeric look-up");
        if (colour > 0xFFFFFF)
            Fail("a colour of more than three bytes");
    }
    return 0;
}
