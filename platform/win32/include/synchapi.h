#pragma once

#include "windef.h"

// Blocks the calling thread; under a manual clock it advances the clock instead.
void Sleep(DWORD milliseconds);
