#pragma once
// How fed a fish is, from 0 (starving) to 1 (full). The level falls by 1/150 a second, applied in
// steps of about five seconds; each fish's steps are staggered by up to four seconds so that a
// group made at once does not grow hungry in the same frame. Eating raises it by a half.
//
// Every satiety gets a serial number from one counter of the program: the order the fish were made
// in, which the behaviour uses wherever the order of fish matters.

class Satiety {
public:
    // A level of 0.2 .. 0.8 at random, the next serial number, a last step up to 4 s in the past.
    Satiety();
    virtual ~Satiety() = default;

    // Applies the fall since the last step once more than 5 s have passed: true then.
    virtual bool Update();
    // The level falls by seconds / 150, not below 0.
    virtual void Decrease(float seconds);
    // The level rises by 0.5, not above 1.
    virtual void Eat();

    float Level() const { return m_level; }
    int Serial() const { return m_serial; }
    float LastUpdate() const { return m_lastUpdate; }
    void SetLevel(float level) { m_level = level; }

    // The next one made takes serial 1 again, as the first of a process does (a benchmark runs
    // scene after scene in one process; a fish's serial picks its wander noise).
    static void RestartSerials();

private:
    float m_level;
    int m_serial;
    float m_lastUpdate;
};
