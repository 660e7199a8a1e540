// DirectSound over SDL audio: the device object and its primary buffer. Setting the primary
// buffer's format opens the SDL audio device with that format, paused: nothing is ever mixed
// into it, so it stays silent. The device closes when the last object goes.

#include "platform/dsound/QuietSoundLibraries.h"

#include <dsound.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

namespace {

// Says once per run that there is no sound.
void ReportSilence(const char* why)
{
    // The exchange lets exactly one caller print, even when several threads report at once; later
    // reasons are dropped.
    static std::atomic<bool> said {false};
    if (!said.exchange(true)) {
        std::fprintf(stderr, "Brinewave Tidemere: no sound device (%s); running silent\n", why);
        std::fflush(stderr);
    }
}

// The open SDL audio device, shared by the device object and its primary buffer.
struct AudioDevice {
    // Zero until SetFormat opens a device; the format stays all zero until then too, and GetFormat
    // returns it as it is.
    SDL_AudioDeviceID id = 0;
    WAVEFORMATEX format = {};
    // Runs when the last DirectSound or PrimaryBuffer holding it goes, closing the device and
    // balancing the SDL_InitSubSystem call that DirectSoundCreate8 made.
    ~AudioDevice()
    {
        if (id)
            SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

class PrimaryBuffer final : public IDirectSoundBuffer {
public:
    // Each primary buffer shares the device, so the device stays open while a buffer outlives the
    // DirectSound that made it.
    explicit PrimaryBuffer(std::shared_ptr<AudioDevice> device) : m_device(std::move(device)) { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The decremented value is used rather than a second read of m_refs, so two threads
        // releasing together cannot both see zero.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX format) override
    {
        // Accepts only what GetCaps reports: PCM, mono or stereo, 8- or 16-bit, 100 to 200000 Hz.
        if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels == 0
            || format->nChannels > 2 || (format->wBitsPerSample != 8 && format->wBitsPerSample != 16)
            || format->nSamplesPerSec < 100 || format->nSamplesPerSec > 200000)
            return DSERR_BADFORMAT;
        SDL_AudioSpec wanted = {};
        wanted.freq = static_cast<int>(format->nSamplesPerSec);
        // Eight-bit wave PCM is unsigned and 16-bit is signed little-endian, so 44100 Hz 16-bit
        // stereo asks SDL for AUDIO_S16LSB with 2 channels.
        wanted.format = format->wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(format->nChannels);
        wanted.samples = 1024;
        SDL_AudioSpec obtained = {};
        // With no changes allowed, SDL converts to the wanted spec itself, so obtained need not be
        // read.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (!id) {
            ReportSilence(SDL_GetError());
            return DSERR_NODRIVER;
        }
        // The new device is opened before the old one is closed, so a failed SetFormat leaves the
        // previous device and format in place.
        if (m_device->id)
            SDL_CloseAudioDevice(m_device->id);
        m_device->id = id; // opened paused: silent
        m_device->format = *format;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override
    {
        // A null format with written given is a size query: it reports sizeof(WAVEFORMATEX) and
        // succeeds.
        if (written)
            *written = sizeof(WAVEFORMATEX);
        if (!format)
            return written ? S_OK : DSERR_INVALIDPARAM;
        if (size < sizeof(WAVEFORMATEX))
            return DSERR_INVALIDPARAM;
        *format = m_device->format;
        return S_OK;
    }

private:
    ~PrimaryBuffer() = default;
    std::atomic<ULONG> m_refs {1};
    std::shared_ptr<AudioDevice> m_device;
};

class DirectSound final : public IDirectSound8 {
public:
    explicit DirectSound(std::shared_ptr<AudioDevice> device) : m_device(std::move(device)) { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) override
    {
        // Only checks its arguments; the level is not kept and changes nothing.
        if (!window || (level != DSSCL_NORMAL && level != DSSCL_PRIORITY))
            return DSERR_INVALIDPARAM;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(
        LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override
    {
        if (!buffer || !description || outer || description->dwSize < sizeof(DSBUFFERDESC))
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (!(description->dwFlags & DSBCAPS_PRIMARYBUFFER))
            return DSERR_UNSUPPORTED; // nothing in the program plays sound buffers
        *buffer = new PrimaryBuffer(m_device);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) override
    {
        if (!caps || caps->dwSize < sizeof(DSCAPS))
            return DSERR_INVALIDPARAM;
        // The memset clears dwSize, so the caller's value is put back.
        const DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof(DSCAPS));
        caps->dwSize = size;
        // These flags and rates match the formats SetFormat accepts.
        caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT;
        caps->dwMinSecondarySampleRate = 100;
        caps->dwMaxSecondarySampleRate = 200000;
        caps->dwPrimaryBuffers = 1;
        return S_OK;
    }

private:
    ~DirectSound() = default;
    std::atomic<ULONG> m_refs {1};
    std::shared_ptr<AudioDevice> m_device;
};

} // namespace

HRESULT DirectSoundCreate8(const GUID* device, LPDIRECTSOUND8* sound, LPUNKNOWN outer)
{
    if (!sound || outer)
        return DSERR_INVALIDPARAM;
    *sound = nullptr;
    if (device)
        return DSERR_NODRIVER; // only the default device exists
    // Quiets ALSA before SDL first opens it, so a missing device leaves only the one line that
    // ReportSilence prints.
    platform::dsound::QuietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportSilence(SDL_GetError());
        return DSERR_NODRIVER;
    }
    // Made before the driver check so that returning on the dummy driver destroys it, and its
    // destructor quits the audio subsystem just initialised.
    auto audio = std::make_shared<AudioDevice>();
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's dummy driver plays to nothing, so it counts as no device.
    if (!driver || std::string_view(driver) == "dummy") {
        ReportSilence(driver ? driver : "no audio driver");
        return DSERR_NODRIVER;
    }
    *sound = new DirectSound(audio);
    return S_OK;
}
