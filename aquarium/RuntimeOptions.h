#pragma once
// Timing constants the shell, the overlay and the scene share: the GUI's auto-hide delay, the
// offsets of the light-phase and fish-rotation slider scales, the light's cross-fade.

#include <cstdint>

struct RuntimeOptions {
    // The keyboard is currently set up without the Windows key (kept by the options panel).
    static constexpr uint32_t kFlagKeyboardWithoutWindowsKey = 0x8000000;

    uint32_t flags = 0;
    uint32_t flags2 = 0;
    int32_t reserved = 0;
    float autoHideDelay = 5.0f; // seconds before the GUI window hides itself
    float lightPhaseMinimum = 5.0f; // offset of the phase-duration slider scale
    float lightCrossFade = 5.0f; // seconds of the colour blend into the next phase
    float lightFade = 3.0f; // kept with the record; no blend uses it
    float reserved2 = 30.0f;
    float fishRotationMinimum = 30.0f; // offset of the fish-rotation slider scale
    float fishRotationStep = 10.0f; // offset of the second fish-rotation slider scale
};

// The program's options.
extern RuntimeOptions* const g_RuntimeOptions;
