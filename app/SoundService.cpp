#include "app/SoundService.h"

// PLACEHOLDER until the sound service exists.

SoundService& SoundService::Instance()
{
    static SoundService service;
    return service;
}
