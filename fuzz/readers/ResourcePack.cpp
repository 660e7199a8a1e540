// A resource pack read from memory: its directory, then its entries (plain blocks and packed
// chunks, stored or deflated) by the names the directory gives, as the program looks them up.

#include "engine/io/ResourcePack.h"
#include "engine/io/DataBlock.h"
#include "engine/io/DataStream.h"

#include <cstdlib>
#include <string>

namespace {

// Lookups are linear in the directory; the program makes a handful per pack, and so does this.
constexpr int kMaxEntriesRead = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    DataBlock block;
    block.data = const_cast<uint8_t*>(data);
    block.size = int32_t(size);
    {
        ResourcePack pack;
        if (pack.Open(nullptr, DataStream::ModeMemory, &block)) {
            for (int i = 1; i <= pack.Count() && i <= kMaxEntriesRead; ++i) {
                const std::string name = pack.EntryName(i);
                const DataBlock* entry = pack.ReadEntry(name.c_str());
                // Every block read ends with the 0 that lets text entries be used as strings.
                if (entry && (entry->size < 0 || entry->data[entry->size] != 0))
                    std::abort();
            }
            pack.ReadEntry("");
        }
    }
    block.data = nullptr; // the input is not the block's to free
    return 0;
}
