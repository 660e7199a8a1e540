// The settings record "UserSet" as a file in a folder of the harness's own. Whatever the file
// holds, the record the program then runs on must hold what the rest of the program can take
// (colours without a fourth byte, finite times, counts and phases within their tables, the
// percentages, the follow interval on its slider, paths with their end), and survive its own
// save: saved and loaded again, it comes back byte for byte.

#include "services/UserSetRecord.h"
#include "platform/win32/HostPath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The folder (host form), made on the first input and removed at exit.
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tidemere-userset-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        UserSetSources sources;
        sources.screenSize = [](int* width, int* height) {
            *width = 1920;
            *height = 1080;
        };
        SetUserSetSources(sources);
        static std::string removed;
        removed = pattern;
        std::atexit([] {
            std::remove((removed + "/UserSet").c_str());
            std::remove((removed + "/UserSet.new").c_str());
            rmdir(removed.c_str());
        });
        return pattern;
    }();
    return folder;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "loaded settings record: %s\n", what);
    std::abort();
}

void CheckFieldsOthersRead(const UserSetRecord& record)
{
    const LightCycleSettings& light = record.light;
    for (uint32_t colour : light.mainColours) {
        if (colour > 0xFFFFFF)
            Fail("a light colour with a fourth byte");
    }
    for (uint32_t colour : light.extraColours) {
        if (colour > 0xFFFFFF)
            Fail("an extra colour with a fourth byte");
    }
    if (!std::isfinite(light.savedTime) || !std::isfinite(light.fixedTime))
        Fail("a phase time that is no finite number");
    if (light.fixedPhase > 5 || light.savedPhase > 5)
        Fail("a phase past the sixth");
    if (light.intensityPercent > 100 || record.volume > 100)
        Fail("a percentage over 100");
    if (record.chosenCount > UserSetRecord::kMaxChosen)
        Fail("more chosen ids than the array holds");
    if (record.followInterval < 10 || record.followInterval > 210)
        Fail("a follow interval off its slider");
    if (!std::memchr(record.sandPath, 0, sizeof(record.sandPath))
        || !std::memchr(record.rockPath, 0, sizeof(record.rockPath)))
        Fail("a path without its end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string host = Folder() + "/UserSet";
    FILE* file = std::fopen(host.c_str(), "wb");
    if (!file)
        std::abort();
    const bool written = (size == 0 || std::fwrite(data, 1, size, file) == size);
    if (std::fclose(file) != 0 || !written)
        std::abort();

    const std::string path = platform::WindowsPath(host);
    UserSetRecord record;
    record.Load(path.c_str());
    CheckFieldsOthersRead(record);
    if (!record.Save(path.c_str()))
        return 0; // the folder is not writable after all: nothing to compare
    UserSetRecord again;
    if (again.Load(path.c_str()) != UserSetLoad::Loaded || std::memcmp(&again, &record, sizeof(record)) != 0)
        Fail("it changes when saved and loaded again");
    return 0;
}
