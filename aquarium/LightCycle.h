#pragma once
// The light cycle: six light phases bound to the light part of the settings record, turned into
// Direct3D light 0.
//
// PLACEHOLDER until the light cycle exists: it keeps the settings it is attached to; enabling the
// light does nothing (the saver application sets light 0 itself at each reset).

#include <cstdint>

struct LightCycleSettings;

class LightCycle {
public:
    virtual ~LightCycle() = default;

    // Binds the cycle to the record's light part; returns the phase duration in seconds.
    uint32_t Attach(LightCycleSettings* settings);
    // At each device reset.
    void EnableLight();

    LightCycleSettings* Settings() const { return m_settings; }

private:
    LightCycleSettings* m_settings = nullptr;
};

// The program's light cycle.
extern LightCycle g_LightCycle;
