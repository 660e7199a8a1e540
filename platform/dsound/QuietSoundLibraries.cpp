#include "platform/dsound/QuietSoundLibraries.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace platform::dsound {

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) { }

} // namespace

void QuietSoundLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // OpenAL reads its log level once, when it is first used.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // SDL and GStreamer load the same ALSA library, so its error handler, set once before
        // either opens a device, holds for both. Kept loaded for the whole run: the handler is
        // the library's state. Without ALSA nothing happens.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
    });
}

} // namespace platform::dsound
