#pragma once
// The scene's sound service: the sound output opened on the saver's window the first time the
// scene sees a message, a table of named sounds and an on/off switch bound to the sound option.
// Nothing ever adds a sound, so nothing is loaded or played and the switch only records the
// option. Music is a separate path (the playlist's player).

#include "services/SoundOutput.h"

#include <windows.h>

#include <map>
#include <string>

// A sound of the table; the service tells each one of the switch with this operation.
class SoundObject {
public:
    virtual ~SoundObject() = default;
    virtual void Switch(int value) = 0;
};

class SoundService {
public:
    // The service, made on first use and destroyed at program exit.
    static SoundService& Instance();

    // Stores the switch and calls every sound's operation with 0.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }

    // The first call opens the output on window (2 channels, 22050 Hz, 16 bits, priority level);
    // later calls do nothing, also when the output could not be opened.
    void StartOutput(HWND window);
    bool IsInitialised() const { return m_initialised; }
    const SoundOutput& Output() const { return m_output; }

private:
    SoundService() = default;

    std::map<std::string, SoundObject*> m_sounds;
    SoundOutput m_output;
    bool m_initialised = false;
    bool m_enabled = true;
};
