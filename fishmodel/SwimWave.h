#pragma once
// The travelling wave a spine fish swims with: a phase running at a frequency, the strokes still
// to swim, the amplitude the sway aims for and the thrust of the last kick. The wave rests once
// its strokes are spent and the phase comes near the middle or the end of a beat.

class SwimWave {
public:
    // Active, at a random phase in [0, 1].
    SwimWave();

    // Moves the phase on by dt beats of frequency; a full beat uses up one stroke.
    void Advance(float dt);
    // A new stroke: thrust from the speed gain, amplitude and frequency half way to the new ones;
    // at most two strokes wait.
    void Kick(float gain, float amplitude, float frequency);

    bool active = true;
    float phase;
    float frequency = 1.0f;
    float amplitudeTarget = 0.2f;
    float strokes = 0;
    float amplitude = 0;
    float thrust = 0;
    float scale = 1.0f;
};
