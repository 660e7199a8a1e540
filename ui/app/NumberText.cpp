/*
 * Checks a table format's conversions and formats one number, or a number and a text, through it,
 * falling back to a fixed format whenever they differ.
 */
#include "ui/app/NumberText.h"

#include <cstdio>
#include <cstring>

namespace {

// The conversions of format in order ('d', 's'); false for any other conversion.
bool Conversions(const char* format, std::string* kinds)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        // A '%' at the very end meets the terminator here, which is no accepted conversion, so the
        // format is refused.
        ++p;
        if (*p == '%')
            continue;
        if (*p != 'd' && *p != 's')
            return false;
        kinds->push_back(*p);
    }
    return true;
}

} // namespace

std::string FormatNumberText(const char* format, int value)
{
    std::string kinds;
    char text[256];
    // A format such as "%d%d" gives "dd" here and falls back to plain "%d".
    if (format && Conversions(format, &kinds) && kinds == "d")
        std::snprintf(text, sizeof(text), format, value);
    else
        std::snprintf(text, sizeof(text), "%d", value);
    return text;
}

std::string FormatNumberAndText(const char* format, int value, const char* second)
{
    std::string kinds;
    char text[256];
    if (!second)
        second = "";
    if (format && Conversions(format, &kinds) && kinds == "ds")
        std::snprintf(text, sizeof(text), format, value, second);
    else
        std::snprintf(text, sizeof(text), "%d %s", value, second);
    return text;
}
