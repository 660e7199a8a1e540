/*
 * Builds the Direct3D adapter list from the SDL displays, one adapter per display, each with a
 * desktop mode and a sorted, duplicate-free mode list. ModeOf converts SDL modes, filling in a
 * missing refresh rate and mapping the pixel format through DisplayFormatOf. EnumerateAdapters
 * opens the video subsystem itself through OpenVideo before any query.
 */
#include "platform/d3d9/AdapterList.h"

#include "platform/win32/user/ScreenSize.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace platform::d3d9 {

namespace {

constexpr UINT kDefaultRefresh = 60;

D3DDISPLAYMODE ModeOf(const SDL_DisplayMode& mode)
{
    D3DDISPLAYMODE result;
    result.Width = static_cast<UINT>(mode.w);
    result.Height = static_cast<UINT>(mode.h);
    // SDL gives 0 for an unknown refresh rate; such modes get kDefaultRefresh instead.
    result.RefreshRate = mode.refresh_rate > 0 ? static_cast<UINT>(mode.refresh_rate) : kDefaultRefresh;
    result.Format = DisplayFormatOf(mode.format);
    return result;
}

bool Before(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    // Ordering is lexicographic: width, then height, format and refresh rate. For example, 800x600
    // sorts before 1024x480.
    return std::make_tuple(a.Width, a.Height, static_cast<DWORD>(a.Format), a.RefreshRate)
        < std::make_tuple(b.Width, b.Height, static_cast<DWORD>(b.Format), b.RefreshRate);
}

bool Same(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format
        && a.RefreshRate == b.RefreshRate;
}

} // namespace

bool OpenVideo()
{
    // The static makes SDL_InitSubSystem run once; a failure is remembered and returned on every
    // later call without a retry.
    static const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return opened;
}

D3DFORMAT DisplayFormatOf(unsigned sdlPixelFormat)
{
    switch (sdlPixelFormat) {
    case SDL_PIXELFORMAT_RGB565:
        return D3DFMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
        return D3DFMT_X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB2101010:
        return D3DFMT_A2R10G10B10;
    default:
        // Any SDL format not listed above is reported as X8R8G8B8.
        return D3DFMT_X8R8G8B8;
    }
}

D3DDISPLAYMODE CurrentDesktopMode(const AdapterInfo& adapter)
{
    SDL_DisplayMode mode;
    // When SDL cannot report a valid mode, the desktop mode saved at enumeration is returned.
    if (SDL_GetDesktopDisplayMode(adapter.display, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return adapter.desktop;
    D3DDISPLAYMODE current = ModeOf(mode);
    int width = 0;
    int height = 0;
    // A size from the window layer, when it gives one, replaces SDL's width and height; the
    // refresh rate and format stay SDL's.
    if (platform::user::CurrentScreenSize(adapter.display, &width, &height)) {
        current.Width = static_cast<UINT>(width);
        current.Height = static_cast<UINT>(height);
    }
    return current;
}

std::vector<AdapterInfo> EnumerateAdapters()
{
    std::vector<AdapterInfo> adapters;
    if (!OpenVideo())
        return adapters;
    // Under SDL's offscreen driver the mode list is not queried, so its adapters take the common
    // sizes below.
    const bool offscreen
        = std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "offscreen") == 0;
    const int displays = SDL_GetNumVideoDisplays();
    for (int display = 0; display < displays; ++display) {
        AdapterInfo adapter;
        adapter.display = display;
        const char* name = SDL_GetDisplayName(display);
        adapter.name = name ? name : "";
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            adapter.desktop = ModeOf(desktop);
        } else {
            // A display without a valid desktop mode is treated as 1024x768 at kDefaultRefresh.
            adapter.desktop = {1024, 768, kDefaultRefresh, D3DFMT_X8R8G8B8};
        }
        if (!offscreen) {
            const int count = SDL_GetNumDisplayModes(display);
            for (int i = 0; i < count; ++i) {
                SDL_DisplayMode mode;
                if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
                    adapter.modes.push_back(ModeOf(mode));
            }
        }
        if (adapter.modes.empty()) {
            // Only the sizes that fit within the desktop are kept. A 1280x800 desktop keeps the
            // first five, from 640x480 through 1280x800, each with the desktop's rate and format.
            static const UINT kCommon[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 800},
                {1280, 1024}, {1600, 900}, {1920, 1080}, {1920, 1200}, {2560, 1440}};
            for (const auto& size : kCommon) {
                if (size[0] <= adapter.desktop.Width && size[1] <= adapter.desktop.Height)
                    adapter.modes.push_back(
                        {size[0], size[1], adapter.desktop.RefreshRate, adapter.desktop.Format});
            }
        }
        // The desktop mode is always added. Sorting with Before puts equal modes next to each
        // other, so std::unique with Same drops the copy when the desktop mode was already listed.
        adapter.modes.push_back(adapter.desktop);
        std::sort(adapter.modes.begin(), adapter.modes.end(), Before);
        adapter.modes.erase(
            std::unique(adapter.modes.begin(), adapter.modes.end(), Same), adapter.modes.end());
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

} // namespace platform::d3d9
