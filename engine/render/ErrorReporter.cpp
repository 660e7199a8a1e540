/*
 * Remembers every text it was given. The first showing of a text opens a message box, and any
 * repeat goes to standard error.
 */
#include "engine/render/ErrorReporter.h"

#include <windows.h>

#include <cstdio>

ErrorReporter& ErrorReporter::Instance()
{
    static ErrorReporter reporter;
    return reporter;
}

void ErrorReporter::Show(const char* text)
{
    const std::string shown = text ? text : "";
    if (!m_shown.insert(shown).second) {
        std::fprintf(stderr, "kiv (shown before): %s\n", shown.c_str());
        return;
    }
    MessageBoxA(nullptr, text, "kiv", MB_OK);
}
