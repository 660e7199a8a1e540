// Window and screen device contexts: GDI drawing into a window's picture.

#include "platform/win32/GdiWindowDC.h"

#include "platform/win32/gdi/DeviceContext.h"
#include "platform/win32/gdi/WindowLink.h"

namespace platform {

HDC OpenWindowDC(HWND hwnd)
{
    // A null hwnd gives the screen DC. CloseWindowDC later accepts a DC only when the same hwnd is
    // passed back, and it refuses every memory DC.
    if (!hwnd)
        return gdi::NewDeviceContext(gdi::DeviceContext::Kind::Screen, nullptr);
    if (!gdi::Windows().PictureOf(hwnd))
        return nullptr;
    return gdi::NewDeviceContext(gdi::DeviceContext::Kind::Window, hwnd);
}

int CloseWindowDC(HWND hwnd, HDC dc)
{
    auto context = gdi::DcFrom(dc);
    if (!context || context->kind == gdi::DeviceContext::Kind::Memory || context->window != hwnd)
        return 0;
    gdi::HandleTable::Instance().Remove(dc);
    // Only a Window-kind DC that was drawn into reports its picture as changed. Screen DCs and
    // untouched window DCs close without telling the window layer anything.
    if (context->kind == gdi::DeviceContext::Kind::Window && context->drawn)
        gdi::Windows().PictureChanged(hwnd);
    context->Release();
    return 1;
}

} // namespace platform
