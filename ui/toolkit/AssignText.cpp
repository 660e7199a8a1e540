/*
 * Copies a text into a malloc block, freeing and replacing the block only when its capacity is
 * below the text's length plus one.
 */
#include "ui/toolkit/AssignText.h"

#include <cstdlib>
#include <cstring>

int AssignText(char*& buffer, int capacity, const char* text)
{
    // A null text needs 0 bytes, so it never allocates.
    const int needed = text ? int(std::strlen(text)) + 1 : 0;
    if (buffer && capacity < needed) {
        std::free(buffer);
        buffer = nullptr;
    }
    if (!buffer && needed > 0) {
        buffer = static_cast<char*>(std::malloc(size_t(needed)));
        if (!buffer)
            return 0;
    }
    if (buffer) {
        if (text)
            std::memcpy(buffer, text, size_t(needed));
        else
            buffer[0] = 0;
    }
    return needed;
}
