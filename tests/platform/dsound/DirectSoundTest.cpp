/*
 * Tests the DirectSound layer over SDL audio with three SDL drivers. With "dummy", creation fails
 * with DSERR_NODRIVER and the "running silent" line appears once across two calls. With "alsa",
 * stderr holds no "ALSA lib" text and at most one line. With "disk", the primary buffer takes and
 * reports a 16-bit stereo format. Each test creates an AudioDriver before its first
 * DirectSoundCreate8 call; it sets SDL_AUDIODRIVER for its lifetime and writes the earlier value
 * back when destroyed.
 */
#include "tests/support/TempDir.h"

#include <dsound.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// SDL's audio driver for one test; SDL reads it when audio starts.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver)
    {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // An unset variable is recorded as an empty string, so after the destructor
        // SDL_AUDIODRIVER stays set to "" rather than removed.
        m_old = old ? old : "";
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() { setenv("SDL_AUDIODRIVER", m_old.c_str(), 1); }

private:
    std::string m_old;
};

TEST(DirectSound, WithoutADeviceCreationFailsAndSaysSoOnce)
{
    AudioDriver driver("dummy");
    testing::internal::CaptureStderr();
    // The pointer starts non-null, so the next check proves that the failing call writes nullptr
    // into it rather than leaving it alone.
    IDirectSound8* sound = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(sound, nullptr);
    // The second call must fail the same way, and the find/rfind check below then shows the
    // message was written only once across both calls.
    EXPECT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DSERR_NODRIVER);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("running silent"), std::string::npos);
    // find and rfind agree only when the text occurs once, or not at all, which the check before
    // rules out.
    EXPECT_EQ(said.find("running silent"), said.rfind("running silent"));
}

TEST(DirectSound, ALSAWithoutASoundCardSaysNothingOfItsOwn)
{
    // On a machine without a sound card ALSA writes its errors to stderr; with a card the device
    // opens. Either way nothing but the program's own line may be said.
    AudioDriver driver("alsa");
    testing::internal::CaptureStderr();
    IDirectSound8* sound = nullptr;
    // Only when a device opens do the primary buffer and SetFormat run; without a card creation
    // fails and just the stderr checks below apply.
    if (DirectSoundCreate8(nullptr, &sound, nullptr) == S_OK) {
        DSBUFFERDESC description = {};
        description.dwSize = sizeof(description);
        description.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* buffer = nullptr;
        ASSERT_EQ(sound->CreateSoundBuffer(&description, &buffer, nullptr), S_OK);
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 22050;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = 22050 * 4;
        buffer->SetFormat(&format);
        buffer->Release();
        sound->Release();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    // At most one newline leaves room for the program's own single line.
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(DirectSound, ThePrimaryFormatOpensTheDevice)
{
    tmtest::TempDir dir;
    AudioDriver driver("disk"); // SDL writes what it plays to a file: a device without hardware
    // The disk output goes into the temporary folder; it is unset at the end because AudioDriver
    // restores only SDL_AUDIODRIVER.
    setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
    IDirectSound8* sound = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), S_OK);
    EXPECT_EQ(sound->SetCooperativeLevel(reinterpret_cast<HWND>(0x10), DSSCL_PRIORITY), S_OK);

    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    IDirectSoundBuffer* buffer = nullptr;
    // Without DSBCAPS_PRIMARYBUFFER the request is refused with DSERR_UNSUPPORTED; the same
    // description with that flag succeeds next.
    EXPECT_EQ(sound->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_UNSUPPORTED);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    ASSERT_EQ(sound->CreateSoundBuffer(&description, &buffer, nullptr), S_OK);

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    // Block align is 2 channels × 16 bits / 8 = 4 bytes, so the byte rate is 22050 × 4 = 88200.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 22050 * 4;
    EXPECT_EQ(buffer->SetFormat(&format), S_OK);
    WAVEFORMATEX read = {};
    EXPECT_EQ(buffer->GetFormat(&read, sizeof(read), nullptr), S_OK);
    EXPECT_EQ(read.nSamplesPerSec, 22050u);
    WAVEFORMATEX odd = format;
    odd.wBitsPerSample = 12;
    // 12 bits per sample is refused with DSERR_BADFORMAT.
    EXPECT_EQ(buffer->SetFormat(&odd), DSERR_BADFORMAT);
    // A count of 0 shows the test held the only reference to the buffer.
    EXPECT_EQ(buffer->Release(), 0u);

    DSCAPS caps = {};
    caps.dwSize = sizeof(caps);
    EXPECT_EQ(sound->GetCaps(&caps), S_OK);
    EXPECT_TRUE(caps.dwFlags & DSCAPS_PRIMARYSTEREO);
    EXPECT_EQ(sound->Release(), 0u);
    unsetenv("SDL_DISKAUDIOFILE");
}

} // namespace
