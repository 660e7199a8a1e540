#pragma once
// The light cycle: six light phases bound to the light part of the settings record, turned into
// Direct3D light 0.
//
// PLACEHOLDER until the light cycle exists: it keeps the settings it is attached to; enabling the
// light does nothing (the saver application sets light 0 itself at each reset).

#include <windows.h>

#include <cstdint>

struct LightCycleSettings;

class LightCycle {
public:
    virtual ~LightCycle() = default;

    // Binds the cycle to the record's light part; returns the phase duration in seconds.
    uint32_t Attach(LightCycleSettings* settings);
    // At each device reset.
    void EnableLight();

    // What the colour panel calls. The placeholder keeps only the settings part of each: the phase
    // lock's flag, and the duration slider's scale and text; no light changes.
    // Shows phase n (n > 5: phase 0) at once.
    HRESULT SetPhase(int n);
    // Fixes the current phase (flag bit 0) or lets it run again.
    void LockPhase(bool on);
    // The intensity percent of the settings into the light.
    HRESULT ApplyIntensity();
    // The duration slider's last position and the text of the selected duration ("hh:mm:ss").
    int GetDurationSliderMax() const;
    const char* FormatPhaseDuration() const;

    LightCycleSettings* Settings() const { return m_settings; }

private:
    LightCycleSettings* m_settings = nullptr;
};

// The program's light cycle.
extern LightCycle g_LightCycle;
