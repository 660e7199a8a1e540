#pragma once
// Texts of the text tables used as printf formats with one number ("%d fish in the tank"). The
// formats come from the install folder, so they are checked before use: a format with anything
// but one "%d" (and "%%") shows the number alone.

#include <string>

std::string FormatNumberText(const char* format, int value);
// The same with a second text for "%s" in a format of one number and one text, in that order.
std::string FormatNumberAndText(const char* format, int value, const char* text);
