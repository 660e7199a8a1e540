#include "aquarium/LightCycle.h"

// PLACEHOLDER until the light cycle exists.

LightCycle g_LightCycle;

uint32_t LightCycle::Attach(LightCycleSettings* settings)
{
    m_settings = settings;
    return 0;
}

void LightCycle::EnableLight() { }
