/*
 * Opens a 16 by 16 hidden popup window whose procedure finds its MusicWindow in GWLP_USERDATA.
 * WM_APP + 3 and WM_APP + 4 each bump a counter and run the matching callback when one is set, and
 * every other message goes to DefWindowProcA.
 */
#include "tests/ui/app/MusicWindow.h"

namespace tmtest {

MusicWindow::MusicWindow()
{
    static const bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = &MusicWindow::Procedure;
        wc.lpszClassName = "MusicTestWindow";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    m_hwnd = CreateWindowExA(
        0, "MusicTestWindow", "music", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, nullptr, this);
    // Until this runs the procedure reads a null pointer and passes every message on.
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MusicWindow::~MusicWindow()
{
    DestroyWindow(m_hwnd);
}

LRESULT CALLBACK MusicWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<MusicWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_APP + 3) {
        ++self->graphEvents;
        if (self->onGraphEvent)
            self->onGraphEvent();
        return 0;
    }
    if (self && message == WM_APP + 4) {
        ++self->endsOfTitle;
        if (self->onEndOfTitle)
            self->onEndOfTitle();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace tmtest
