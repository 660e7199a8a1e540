#pragma once
// The performance counter: a monotonic 64-bit count, replaceable by a manual clock in tests
// (platform/win32/ClockControl.h).

#include "windef.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
