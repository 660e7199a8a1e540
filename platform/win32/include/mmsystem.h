#pragma once

#include "windef.h"

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0

// Milliseconds of the layer's clock (the same source as the performance counter), wrapping at 2^32.
DWORD timeGetTime();
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
