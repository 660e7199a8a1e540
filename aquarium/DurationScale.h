#pragma once
// The duration scale the light-phase slider and the fish catalogue's rotation sliders share: a
// slider position plus an offset becomes seconds, in steps that grow with the time (seconds, then
// 10 s, 20 s, 30 s, minutes, 5 and 10 minutes, half hours, hours) up to a day.

#include <string>

// The seconds of position + offset on the scale: 0 .. 86400.
int SliderToSeconds(int position, int offset);
// The slider position that reaches a day (86400 s) with this offset.
int DurationSliderMax(int offset);
// "hh:mm:ss", or "mm:ss" when allowShort is set and the time is below an hour.
std::string FormatDuration(int seconds, bool allowShort);
