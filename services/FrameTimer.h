#pragma once
// The frame timer: the GUI's frame step (clamped to 0.1 s) and the frames per second, measured
// over one-second windows.

class FrameTimer {
public:
    // Reads the performance counter's frequency (the program's global does this before WinMain).
    FrameTimer();

    // Starts at targetFps (at least 1): the step is 1 / fps until the first tick.
    void Start(double targetFps);
    // Counts a frame when more than minInterval seconds passed since the last one; returns whether
    // it did.
    bool Tick(double minInterval);

    double FrameStep() const { return m_frameStep; }
    double LastDuration() const { return m_lastDuration; }
    double FramesPerSecond() const { return m_fps; }
    double TotalTime() const { return m_totalTime; }
    bool HasPerformanceCounter() const { return m_hasCounter; }

private:
    double Now() const;

    bool m_hasCounter;
    double m_secondsPerCount;
    double m_lastDuration;
    double m_frameStep;
    double m_lastTick;
    double m_fps;
    double m_windowStart;
    double m_windowLength;
    int m_frameCount;
    double m_totalTime;
};

extern FrameTimer g_FrameTimer;
