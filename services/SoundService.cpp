/*
 * Keeps one service for the whole program: StartOutput opens its output once, ignoring failure,
 * and SetEnabled records the switch and passes 0 to each sound that is not null.
 */
#include "services/SoundService.h"

SoundService& SoundService::Instance()
{
    static SoundService service;
    return service;
}

void SoundService::SetEnabled(bool on)
{
    m_enabled = on;
    for (auto& [name, sound] : m_sounds) {
        if (sound)
            sound->Switch(0);
    }
}

void SoundService::StartOutput(HWND window)
{
    if (m_initialised)
        return;
    m_initialised = true;
    // Without a sound device the saver runs silent.
    m_output.Initialize(window, DSSCL_PRIORITY, 2, 22050, 16);
}
