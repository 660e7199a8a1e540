#pragma once
// The duration scale shared by the light-phase slider of the colour panel and the fish rotation:
// slider positions to seconds, fine at the short end and coarse at the long end, up to a day.

// Seconds for a slider position; r = position + offset.
int SliderToSeconds(int position, int offset);
// The position that reaches a day (86400 seconds).
int DurationSliderMax(int offset);
// "hh:mm:ss", or "mm:ss" with allowShort below an hour; the text lives until the next call.
const char* FormatDuration(int seconds, bool allowShort);
