/*
 * Turns a slider position plus offset into seconds on a piecewise-linear scale whose step widens
 * from one second to an hour, and formats seconds as clock text.
 */
#include "aquarium/DurationScale.h"

#include <algorithm>
#include <cstdio>

int SliderToSeconds(int position, int offset)
{
    // Wide enough that no position from a settings file can overflow the arithmetic.
    const long long r = static_cast<long long>(position) + offset;
    long long seconds;
    // Each piece joins the one before: r = 61 gives 10*61 - 540 = 70 s, r = 84 gives 300 s, and r
    // = 231 gives 3600*231 - 745200 = 86400 s.
    if (r <= 60)
        seconds = r;
    else if (r <= 84)
        seconds = 10 * r - 540;
    else if (r < 100)
        seconds = 20 * r - 1380;
    else if (r < 140)
        seconds = 30 * r - 2370;
    else if (r < 170)
        seconds = 60 * r - 6540;
    else if (r <= 193)
        seconds = 300 * r - 47100;
    else if (r <= 205)
        seconds = 600 * r - 105000;
    else if (r < 220)
        seconds = 1800 * r - 351000;
    else if (r <= 231)
        seconds = 3600 * r - 745200;
    else
        seconds = 86400;
    // A negative position is no duration at all.
    return static_cast<int>(std::max(seconds, 0LL));
}

int DurationSliderMax(int offset)
{
    // position + offset = 231 is the first r that reaches 86400.
    return 231 - offset;
}

std::string FormatDuration(int seconds, bool allowShort)
{
    seconds = std::max(seconds, 0);
    char text[32];
    if (allowShort && seconds < 3600)
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}
