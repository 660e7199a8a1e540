#include "platform/win32/gdi/NativeShape.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <vector>

namespace platform::gdi {

bool ApplyNativeShape(SDL_Window* window, const ShapeRect* rects, size_t count, bool whole)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const ::Window native = info.info.x11.window;
    int eventBase = 0, errorBase = 0;
    if (!display || !XShapeQueryExtension(display, &eventBase, &errorBase))
        return false;
    if (whole) {
        XShapeCombineMask(display, native, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> list;
        list.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            XRectangle r;
            r.x = short(std::clamp(rects[i].x, -32768, 32767));
            r.y = short(std::clamp(rects[i].y, -32768, 32767));
            r.width = (unsigned short)std::clamp(rects[i].width, 0, 65535);
            r.height = (unsigned short)std::clamp(rects[i].height, 0, 65535);
            list.push_back(r);
        }
        // The rectangles come in y-x bands, as regions keep them.
        XShapeCombineRectangles(
            display, native, ShapeBounding, 0, 0, list.data(), int(list.size()), ShapeSet, YXBanded);
    }
    XFlush(display);
    return true;
}

} // namespace platform::gdi
