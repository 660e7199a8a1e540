/*
 * Maps slider positions to seconds in linear pieces that meet at their ends, and formats seconds
 * as clock text.
 */
#include "ui/app/DurationScale.h"

#include <cstdio>

int SliderToSeconds(int position, int offset)
{
    const int r = position + offset;
    // The steps widen along the scale: 1 s up to 60, 10 s up to 300 at r 84, 20 s up to 600, 30 s
    // up to 1800, then minutes, and finally hours up to 86400 at r 231.
    if (r <= 60)
        return r;
    if (r <= 84)
        return 10 * r - 540;
    if (r < 100)
        return 20 * r - 1380;
    if (r < 140)
        return 30 * r - 2370;
    if (r < 170)
        return 60 * r - 6540;
    if (r <= 193)
        return 300 * r - 47100;
    if (r <= 205)
        return 600 * r - 105000;
    if (r < 220)
        return 1800 * r - 351000;
    if (r <= 231)
        return 3600 * r - 745200;
    return 86400;
}

int DurationSliderMax(int offset)
{
    return 231 - offset;
}

const char* FormatDuration(int seconds, bool allowShort)
{
    static char text[32];
    if (seconds < 0)
        seconds = 0;
    // 3725 s gives "01:02:05", and 125 s with allowShort gives "02:05". Negative values show as
    // zero.
    const int hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    if (allowShort && hours == 0)
        std::snprintf(text, sizeof(text), "%02d:%02d", minutes, rest);
    else
        std::snprintf(text, sizeof(text), "%02d:%02d:%02d", hours, minutes, rest);
    return text;
}
