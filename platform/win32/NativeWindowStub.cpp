// Placeholder for the window layer's services until the window layer exists: no window is native.
// The window layer replaces this file.

#include "platform/win32/NativeWindow.h"

namespace platform {

namespace {
WindowPresenter* g_presenter = nullptr;
}

SDL_Window* NativeWindowOf(HWND)
{
    return nullptr;
}
bool ClientAreaInNative(HWND, RECT*)
{
    return false;
}
WindowPicture* PictureOf(HWND)
{
    return nullptr;
}
void PictureChanged(HWND) { }
void SetWindowPresenter(WindowPresenter* presenter)
{
    g_presenter = presenter;
}
WindowPresenter* GetWindowPresenter()
{
    return g_presenter;
}

} // namespace platform
