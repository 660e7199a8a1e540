// A model's timing file (".time"), Boost's XML archive of speed intervals. Every interval kept must
// be sound (finite, 0 <= start <= end, finite strength) and no more of them than the text could
// hold; what was read, saved and loaded again, must come back whole and the same.

#include "fishmodel/ConfigXml.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "timing file: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ConfigXml config;
    config.Load(in);
    const std::vector<kiv::sev::SpeedInterval>& intervals = config.GetIntervals();
    // An item is at least "<item></item>" with three members in it.
    if (intervals.size() * 13 > size)
        Fail("more intervals than the text holds");
    for (const kiv::sev::SpeedInterval& interval : intervals) {
        if (!std::isfinite(interval.start) || !std::isfinite(interval.end)
            || !std::isfinite(interval.strength) || interval.start < 0.0f || interval.start > interval.end)
            Fail("an unsound interval was kept");
    }
    std::ostringstream out;
    if (!config.Save(out))
        Fail("what was read cannot be saved");
    std::istringstream saved(out.str());
    ConfigXml again;
    if (!again.Load(saved))
        Fail("what was saved does not load:\n" + out.str());
    const std::vector<kiv::sev::SpeedInterval>& back = again.GetIntervals();
    if (back.size() != intervals.size()
        || (!back.empty() && std::memcmp(back.data(), intervals.data(), back.size() * sizeof(back[0])) != 0))
        Fail("what was saved loads otherwise:\n" + out.str());
    return 0;
}
