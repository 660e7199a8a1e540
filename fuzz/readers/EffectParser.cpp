// Effect files as text: parsed, or refused with one message that names the file and the line.

#include "platform/d3dx9/effect/EffectSource.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::d3dx9::EffectSource effect;
    std::string error;
    const char* text = reinterpret_cast<const char*>(data);
    if (!platform::d3dx9::ParseEffect(text ? text : "", size, "Fuzz.fxo", &effect, &error)
        && error.compare(0, 9, "Fuzz.fxo(") != 0)
        std::abort();
    return 0;
}
