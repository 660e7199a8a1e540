// Placeholder for GDI's window DCs until GDI exists. GDI replaces this file.

#include "platform/win32/GdiWindowDC.h"

namespace platform {

HDC OpenWindowDC(HWND)
{
    return nullptr;
}
int CloseWindowDC(HWND, HDC)
{
    return 0;
}

} // namespace platform
