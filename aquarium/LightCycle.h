#pragma once
// The light cycle: six light phases bound to the light part of the settings record. Each phase has
// a main colour; the light blends from the current phase's colour into the next one's over the
// cross-fade time, and the phases follow each other after the phase duration chosen on the
// colour panel's slider, unless the panel fixes one. The cycle turns the blend into Direct3D light
// 0, and the scene tints its fish light with it.

#include <d3d9.h>

#include <cstdint>
#include <string>

struct LightCycleSettings;

class LightCycle {
public:
    // Not attached: phase 0 shining straight down, every colour black.
    LightCycle();
    virtual ~LightCycle() = default;
    LightCycle(const LightCycle&) = delete;
    LightCycle& operator=(const LightCycle&) = delete;

    // Binds the cycle to the record's light part (not owned) and starts at its fixed phase and
    // time when the phase is fixed, else at its saved ones; a phase past the sixth starts at phase
    // 0 and a time that is no number or negative at 0. Returns the phase duration in seconds.
    uint32_t Attach(LightCycleSettings* settings);
    // Shows phase n (past the sixth: phase 0) from its start. The result of Update.
    HRESULT SetPhase(unsigned n);
    // On: the current phase and time are kept as the fixed ones. Off: the cycle goes on from the
    // fixed phase and time, which are cleared.
    void LockPhase(bool on);
    // The blended colour into the light's diffuse part, then ApplyIntensity.
    virtual HRESULT Update();
    // The light's ambient part = the colour x the intensity percent; the light goes to the device
    // when a scene is shown (not in the settings window). SetLight's result, else 0.
    HRESULT ApplyIntensity();
    // At each device reset: light 0 on, and the light record made directional.
    void EnableLight();
    // One frame of the day: the phase time moves on by dt and the next phase begins after the
    // phase duration; the record keeps the phase and time so that the next run goes on from them.
    // Nothing while the phase is fixed or the cycle is not attached.
    void Advance(float dt);

    // The phase slider's maximum and the phase duration as "hh:mm:ss" (the slider position is
    // read afresh).
    int GetDurationSliderMax() const;
    std::string FormatPhaseDuration();

    LightCycleSettings* Settings() const { return m_settings; }
    unsigned CurrentPhase() const { return m_currentPhase; }
    unsigned NextPhase() const { return m_nextPhase; }
    float PhaseTime() const { return m_phaseTime; }
    uint32_t PhaseDuration() const { return m_phaseDuration; }
    // The blended colour (r, g, b, a), each 0 .. 1.
    const float* Colour() const { return m_colour; }
    const D3DLIGHT9& Light() const { return m_light; }

private:
    // The six main colours (COLORREF) as floats.
    void ConvertColours();
    // The device the light goes to: the saver's, while it shows a scene.
    static IDirect3DDevice9* SceneDevice();

    LightCycleSettings* m_settings = nullptr;
    float m_lightDirection[3];
    unsigned m_currentPhase = 0;
    unsigned m_nextPhase = 1;
    float m_phaseTime = 0.0f;
    uint32_t m_phaseDuration = 0;
    float m_colour[4] = {};
    float m_phaseColours[6][4] = {};
    D3DLIGHT9 m_light = {};
};

// The program's light cycle.
extern LightCycle g_LightCycle;
