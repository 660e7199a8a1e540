// The settings store's file: text parsed into keys and values. What parses must write out as text
// that parses again to the same store (written out, the two texts are equal).

#include "platform/win32/registry/RegistryStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::RegistryStore store;
    if (!store.Parse(text))
        return 0;
    const std::string written = store.Serialize();
    platform::RegistryStore again;
    if (!again.Parse(written) || again.Serialize() != written) {
        std::fprintf(stderr, "the store does not read back what it writes\n");
        std::abort();
    }
    return 0;
}
