#include "platform/win32/gdi/NativeShape.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <vector>

namespace platform::gdi {

namespace {

// The shape extension's rectangles request: its fixed part and each rectangle, in four-byte units.
constexpr long kShapeRequestUnits = 4;
constexpr long kRectangleUnits = 2;

} // namespace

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
        // One request may hold only so many rectangles (about 32,000 without the big-requests
        // extension); a longer one overflows its length field and the connection loses its place.
        // The first piece sets the shape and the others add to it. The rectangles come in y-x
        // bands, as regions keep them, and so does every run of them.
        const long requestUnits = XMaxRequestSize(display); // of four bytes
        const size_t piece = size_t(std::max(1L, (requestUnits - kShapeRequestUnits) / kRectangleUnits));
        size_t done = 0;
        do {
            const size_t n = std::min(piece, list.size() - done);
            XShapeCombineRectangles(display, native, ShapeBounding, 0, 0, list.data() + done, int(n),
                done == 0 ? ShapeSet : ShapeUnion, YXBanded);
            done += n;
        } while (done < list.size());
    }
    XFlush(display);
    return true;
}

} // namespace platform::gdi
