#pragma once
// A looping random sequence: turbulence sampled around a circle, starting at a random angle, with
// its mean removed so that the samples sum to zero.

class NoiseRing {
public:
    // count samples; the start angle comes from rand().
    explicit NoiseRing(int count);
    virtual ~NoiseRing();
    NoiseRing(const NoiseRing&) = delete;
    NoiseRing& operator=(const NoiseRing&) = delete;

    int Count() const { return count_; }
    const float* Samples() const { return samples_; }
    float Sample(int i) const { return samples_[i]; }

private:
    float* samples_;
    int count_;
};

// The scene's three rings of 256 samples. BuildSceneNoiseRings makes them (again) in order from the
// current rand() state; the program calls it at start-up. SceneNoiseRing builds them on first use
// when that has not happened. index is 0, 1 or 2.
void BuildSceneNoiseRings();
const NoiseRing& SceneNoiseRing(int index);
