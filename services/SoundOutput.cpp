/*
 * Opens a DirectSound device on a window, sets the primary buffer's PCM format and keeps the
 * device caps. A file-level pointer names the output constructed last, and each constructor puts a
 * new auto-reset event into the shared handle. Shutdown clears the list, closes that event and
 * releases the device; the destructor calls it.
 */
#include "services/SoundOutput.h"

namespace {

SoundOutput* g_lastOutput = nullptr;
HANDLE g_outputEvent = nullptr;

} // namespace

SoundOutput::SoundOutput()
{
    g_lastOutput = this;
    g_outputEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

SoundOutput::~SoundOutput()
{
    Shutdown();
    // The pointer is cleared only while it still names this output, so destroying an older output
    // leaves a newer one in place.
    if (g_lastOutput == this)
        g_lastOutput = nullptr;
}

SoundOutput* SoundOutput::Last()
{
    return g_lastOutput;
}

HRESULT SoundOutput::Initialize(
    HWND window, DWORD cooperativeLevel, int channels, int samplesPerSecond, int bits)
{
    m_window = window;
    HRESULT hr = DirectSoundCreate8(m_device, &m_sound, nullptr);
    if (FAILED(hr)) {
        // A null pointer here makes SetPrimaryFormat return CO_E_NOTINITIALIZED and HasDevice
        // report no device.
        m_sound = nullptr;
        return hr;
    }
    hr = m_sound->SetCooperativeLevel(window, cooperativeLevel);
    if (FAILED(hr))
        return hr;
    return SetPrimaryFormat(channels, samplesPerSecond, bits);
}

HRESULT SoundOutput::SetPrimaryFormat(int channels, int samplesPerSecond, int bits)
{
    if (!m_sound)
        return CO_E_NOTINITIALIZED;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = m_sound->CreateSoundBuffer(&description, &primary, nullptr);
    if (FAILED(hr))
        return hr;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(samplesPerSecond);
    format.wBitsPerSample = static_cast<WORD>(bits);
    // Example: 2 channels of 16 bits give a 4-byte block, and at 22050 Hz that is 88200 bytes per
    // second.
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    hr = primary->SetFormat(&format);
    // The primary buffer is needed only for SetFormat and is released whether or not that call
    // succeeded.
    primary->Release();
    if (FAILED(hr))
        return hr;
    m_caps = {};
    m_caps.dwSize = sizeof(m_caps);
    return m_sound->GetCaps(&m_caps);
}

void SoundOutput::Shutdown()
{
    Clear();
    if (g_outputEvent) {
        CloseHandle(g_outputEvent);
        g_outputEvent = nullptr;
    }
    if (m_sound) {
        m_sound->Release();
        m_sound = nullptr;
    }
}
