// SetWindowRgn: the window keeps a copy of the region, the handle ends, and a top-level window's
// native window takes the shape.

#include "platform/win32/gdi/WindowRegion.h"

#include "platform/win32/gdi/NativeShape.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/gdi/WindowLink.h"

#include <SDL.h>

#include <map>
#include <mutex>
#include <wingdi.h>

using namespace platform::gdi;

namespace {

struct Regions {
    std::mutex mutex;
    std::map<HWND, std::vector<RECT>> byWindow;
};

Regions& WindowRegions()
{
    static Regions* regions = new Regions;
    return *regions;
}

// Only a window whose client area is the whole of its native window (a top-level window, whose
// frame is the window manager's) can be shaped natively; children are areas of their parent.
void Apply(HWND hwnd, const std::vector<RECT>* rects)
{
    SDL_Window* native = Windows().NativeWindowOf(hwnd);
    RECT area {};
    if (!native || !Windows().ClientAreaInNative(hwnd, &area))
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(native, &width, &height);
    if (area.left != 0 || area.top != 0 || area.right != width || area.bottom != height)
        return;
    std::vector<ShapeRect> shape;
    if (rects)
        for (const RECT& r : *rects)
            shape.push_back(
                ShapeRect {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)});
    ApplyNativeShape(native, shape.data(), shape.size(), rects == nullptr);
}

} // namespace

int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    if (!window || !Windows().PictureOf(window))
        return 0;
    std::shared_ptr<Region> taken;
    if (region) {
        taken = Lookup<Region>(region);
        if (!taken)
            return 0;
        HandleTable::Instance().Remove(region); // the window owns it now
    }
    Regions& regions = WindowRegions();
    {
        std::lock_guard<std::mutex> lock(regions.mutex);
        if (taken)
            regions.byWindow[window] = taken->Rects();
        else
            regions.byWindow.erase(window);
    }
    platform::ReapplyWindowRegion(window);
    if (redraw)
        Windows().PictureChanged(window);
    return 1;
}

namespace platform {

bool WindowRegionRects(HWND hwnd, std::vector<RECT>* rects)
{
    Regions& regions = WindowRegions();
    std::lock_guard<std::mutex> lock(regions.mutex);
    auto found = regions.byWindow.find(hwnd);
    if (found == regions.byWindow.end())
        return false;
    if (rects)
        *rects = found->second;
    return true;
}

void ReapplyWindowRegion(HWND hwnd)
{
    std::vector<RECT> rects;
    const bool shaped = WindowRegionRects(hwnd, &rects);
    Apply(hwnd, shaped ? &rects : nullptr);
}

void ForgetWindowRegion(HWND hwnd)
{
    Regions& regions = WindowRegions();
    std::lock_guard<std::mutex> lock(regions.mutex);
    regions.byWindow.erase(hwnd);
}

} // namespace platform
