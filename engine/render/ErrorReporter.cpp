#include "engine/render/ErrorReporter.h"

#include <windows.h>

ErrorReporter& ErrorReporter::Instance()
{
    static ErrorReporter reporter;
    return reporter;
}

void ErrorReporter::Show(const char* text) const
{
    MessageBoxA(nullptr, text, "kiv", MB_OK);
}
