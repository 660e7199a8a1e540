/*
 * Tracks one fish's hunger against the scene clock, lowering it in lumps whenever Update finds
 * that enough time has passed.
 */
#include "aquarium/Satiety.h"

#include "engine/io/SceneClock.h"

#include <crtrand.h>

#include <algorithm>

namespace {

int g_lastSerial = 0;

float Now()
{
    return static_cast<float>(SceneClock::Instance().GetTime());
}

} // namespace

Satiety::Satiety()
{
    const float r = static_cast<float>(rand()) / 32767.0f * 2.0f - 1.0f;
    m_level = 0.5f + 0.3f * r;
    m_serial = 1 + g_lastSerial++;
    m_lastUpdate = Now() - static_cast<float>(rand() % 5);
}

void Satiety::RestartSerials()
{
    g_lastSerial = 0;
}

bool Satiety::Update()
{
    const float now = Now();
    const float passed = now - m_lastUpdate;
    // The negated test also skips NaN and a clock that has gone backwards.
    if (!(passed > 5.0f))
        return false;
    Decrease(passed);
    m_lastUpdate = now;
    return true;
}

void Satiety::Decrease(float seconds)
{
    // 0.006666667 is 1/150, so 6 s lower the level by 0.04.
    m_level = std::max(0.0f, m_level - seconds * 0.006666667f);
}

void Satiety::Eat()
{
    m_level = std::min(1.0f, m_level + 0.5f);
}
