#include "platform/win32/gdi/WindowLink.h"

namespace platform::gdi {

namespace {

class WindowLayerLink : public WindowLink {
public:
    WindowPicture* PictureOf(HWND window) override { return platform::PictureOf(window); }
    void PictureChanged(HWND window) override { platform::PictureChanged(window); }
    SDL_Window* NativeWindowOf(HWND window) override { return platform::NativeWindowOf(window); }
    bool ClientAreaInNative(HWND window, RECT* area) override
    {
        return platform::ClientAreaInNative(window, area);
    }
};

WindowLink* g_link = nullptr;

} // namespace

WindowLink& Windows()
{
    static WindowLayerLink windowLayer;
    // The choice is made on every call, so a link swapped in takes effect at the next call.
    return g_link ? *g_link : windowLayer;
}

WindowLink* SetWindowLink(WindowLink* link)
{
    WindowLink* previous = g_link;
    g_link = link;
    return previous;
}

} // namespace platform::gdi
