#pragma once
// What the window layer offers the other backends of the platform layer (GDI and Direct3D).
// System code never includes this header.
//
// Child windows have no native window of their own: they are areas of their top-level window.
// A top-level window is one SDL window (an X child window of a foreign parent in preview mode).
// What GDI paints into a window is that window's picture; a presenter (the Direct3D layer) puts
// pictures and back buffers on screen.

#include <windef.h>

#include <cstdint>

struct SDL_Window;

namespace platform {

// What GDI painted into one window: 32-bit pixels in B, G, R, A byte order (a top-down 32 bpp DIB,
// the same order as D3DCOLOR in memory), width * height of them, sized to the client area.
struct WindowPicture {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint64_t serial = 0; // bumped by PictureChanged, so a presenter can tell what is new
};

// The SDL window that shows hwnd (its top-level window's), or nullptr when hwnd is no window or
// the window has no native window (null backend).
SDL_Window* NativeWindowOf(HWND hwnd);

// hwnd's client area in the client coordinates of the native window that shows it.
bool ClientAreaInNative(HWND hwnd, RECT* area);

// The picture of hwnd (made at client size on first use and resized with the window), or nullptr
// when hwnd is no window.
WindowPicture* PictureOf(HWND hwnd);
// Called after GDI drew into a window's picture.
void PictureChanged(HWND hwnd);

// Puts windows on screen. The Direct3D layer registers one; with none, pictures are kept but not
// shown (headless runs).
class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;
    // Show the top-level window's picture (and what its children show) now.
    virtual void ShowWindowPicture(HWND topLevel) = 0;
};
void SetWindowPresenter(WindowPresenter* presenter);
WindowPresenter* GetWindowPresenter();

} // namespace platform
