#pragma once
// The scene's sound service: the sound output opened on the saver's window and an on/off switch
// bound to the sound option.
//
// PLACEHOLDER until the sound service exists: it keeps the switch and nothing else.

class SoundService {
public:
    // The service, made on first use.
    static SoundService& Instance();

    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }

private:
    SoundService() = default;

    bool m_enabled = true;
};
