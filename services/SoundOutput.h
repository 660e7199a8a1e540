#pragma once
// The DirectSound output: the device opened on the saver's window with its primary format. Its
// list would hold sound buffers; nothing in the program adds one.

#include "engine/io/NamedList.h"

#include <dsound.h>
#include <windows.h>

#include <cstdint>

class SoundOutput : public NamedList {
public:
    // Also makes the program-wide auto-reset event and becomes the last constructed output.
    SoundOutput();
    ~SoundOutput() override;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Opens the device on window with the cooperative level and the primary format; the first
    // failure is returned.
    HRESULT Initialize(HWND window, DWORD cooperativeLevel, int channels, int samplesPerSecond, int bits);
    // Sets the primary buffer's PCM format and reads the device caps. CO_E_NOTINITIALIZED without
    // a device.
    HRESULT SetPrimaryFormat(int channels, int samplesPerSecond, int bits);
    // Clears the list, closes the event, releases the device.
    void Shutdown();

    bool HasDevice() const { return m_sound != nullptr; }
    const DSCAPS& Caps() const { return m_caps; }

    // The output constructed last, null when it is gone.
    static SoundOutput* Last();

private:
    HWND m_window = nullptr;
    IDirectSound8* m_sound = nullptr;
    DSCAPS m_caps = {};
    uint8_t m_reserved[96] = {};
    const GUID* m_device = nullptr; // the default device
};
