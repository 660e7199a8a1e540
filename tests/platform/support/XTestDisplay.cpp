/*
 * Wraps one Xlib connection for tests that inspect real windows. It can create, title, map, resize
 * and destroy windows; read their tree, geometry, title, bounding shape and pixels; and collect
 * map events from the root. The display opened in the constructor lives in Connection and is
 * closed in the destructor; IsOpen tells whether opening worked, and the other methods use it as
 * is. Most methods run under ErrorsIgnored, and those whose requests get no reply call XSync
 * first, so any error they cause arrives while errors are still being dropped.
 */
#include "tests/platform/support/XTestDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace tmtest {

struct XTestDisplay::Connection {
    // Null when XOpenDisplay failed.
    Display* display = nullptr;
};

namespace {

int IgnoreError(Display*, XErrorEvent*)
{
    // Returning 0 drops the error and lets the process go on.
    return 0;
}

// X errors go to one handler for the whole process, and the default one ends it: while ours wait
// for their answers, errors are dropped; whoever handled them before gets them back afterwards.
class ErrorsIgnored {
public:
    // Installs the dropping handler and keeps the one it replaced. Copying is deleted so that
    // handler is restored only once.
    ErrorsIgnored() : m_previous(XSetErrorHandler(IgnoreError)) { }
    ~ErrorsIgnored() { XSetErrorHandler(m_previous); }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

private:
    XErrorHandler m_previous;
};

} // namespace

XTestDisplay::XTestDisplay() : m_connection(new Connection)
{
    m_connection->display = XOpenDisplay(nullptr);
}

XTestDisplay::~XTestDisplay()
{
    if (m_connection->display)
        XCloseDisplay(m_connection->display);
}

bool XTestDisplay::IsOpen() const
{
    return m_connection->display != nullptr;
}

bool XTestDisplay::KeyboardGrabbedElsewhere()
{
    Display* display = m_connection->display;
    const int result = XGrabKeyboard(
        display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    // A successful grab would take the keyboard from everyone else, so it is released and flushed
    // at once.
    if (result == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
    }
    // Only AlreadyGrabbed counts; other failures, such as a frozen grab, return false.
    return result == AlreadyGrabbed;
}

unsigned long XTestDisplay::CreateSimpleWindow(int x, int y, int width, int height)
{
    Display* display = m_connection->display;
    ErrorsIgnored ignored;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
        static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    // The sync makes any error from the creation arrive here, while errors are still dropped.
    XSync(display, False);
    return window;
}

void XTestDisplay::SetTitle(unsigned long window, const std::string& title)
{
    ErrorsIgnored ignored;
    XStoreName(m_connection->display, window, title.c_str());
    XSync(m_connection->display, False);
}

void XTestDisplay::Map(unsigned long window)
{
    ErrorsIgnored ignored;
    XMapWindow(m_connection->display, window);
    XSync(m_connection->display, False);
}

void XTestDisplay::Unmap(unsigned long window)
{
    ErrorsIgnored ignored;
    XUnmapWindow(m_connection->display, window);
    XSync(m_connection->display, False);
}

void XTestDisplay::Resize(unsigned long window, int width, int height)
{
    ErrorsIgnored ignored;
    XResizeWindow(m_connection->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_connection->display, False);
}

void XTestDisplay::Destroy(unsigned long window)
{
    ErrorsIgnored ignored;
    XDestroyWindow(m_connection->display, window);
    XSync(m_connection->display, False);
}

std::vector<unsigned long> XTestDisplay::Children(unsigned long window)
{
    ErrorsIgnored ignored;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> found;
    // A failed query or an empty list leaves found empty; the list Xlib returned is freed either
    // way.
    if (XQueryTree(m_connection->display, window, &root, &parent, &children, &count) && children)
        found.assign(children, children + count);
    if (children)
        XFree(children);
    return found;
}

XTestDisplay::Geometry XTestDisplay::GeometryOf(unsigned long window)
{
    ErrorsIgnored ignored;
    Geometry geometry;
    XWindowAttributes attributes;
    // On failure, the default Geometry comes back.
    if (!XGetWindowAttributes(m_connection->display, window, &attributes))
        return geometry;
    geometry.x = attributes.x;
    geometry.y = attributes.y;
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    // Only IsViewable counts, so a mapped window under an unmapped parent reads as not viewable.
    geometry.viewable = attributes.map_state == IsViewable;
    return geometry;
}

std::string XTestDisplay::TitleOf(unsigned long window)
{
    ErrorsIgnored ignored;
    char* name = nullptr;
    std::string title;
    if (XFetchName(m_connection->display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

void XTestDisplay::WatchMappedWindows()
{
    Display* display = m_connection->display;
    ErrorsIgnored ignored;
    // SubstructureNotify on the root reports the mapping of the root's direct children.
    // MappedWindows only sees windows mapped after this call.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

std::vector<unsigned long> XTestDisplay::MappedWindows()
{
    Display* display = m_connection->display;
    std::vector<unsigned long> mapped;
    // XPending does not block, so this drains only what has already arrived. Events other than
    // MapNotify are discarded.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            mapped.push_back(event.xmap.window);
    }
    return mapped;
}

std::vector<XTestDisplay::Rect> XTestDisplay::BoundingShape(unsigned long window)
{
    ErrorsIgnored ignored;
    int count = 0;
    int ordering = 0;
    // Rectangles come from the Shape extension's bounding region and are copied before the Xlib
    // array is freed.
    XRectangle* rects = XShapeGetRectangles(m_connection->display, window, ShapeBounding, &count, &ordering);
    std::vector<Rect> shape;
    for (int i = 0; rects && i < count; ++i)
        shape.push_back(Rect {rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects)
        XFree(rects);
    return shape;
}

bool XTestDisplay::Capture(unsigned long window, ScreenPicture* out)
{
    Display* display = m_connection->display;
    ErrorsIgnored ignored;
    XWindowAttributes attributes;
    // Unviewable windows are refused before any image is requested.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    out->width = static_cast<uint32_t>(image->width);
    out->height = static_cast<uint32_t>(image->height);
    out->pixels.resize(static_cast<size_t>(image->width) * image->height);
    // Each pixel value is masked to its low 24 bits and stored row by row, width values per row.
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            out->pixels[static_cast<size_t>(y) * image->width + x]
                = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return true;
}

unsigned long XTestDisplay::InternAtom(const std::string& name)
{
    ErrorsIgnored ignored;
    // Passing False for only_if_exists makes the server create the atom when no atom has that
    // name.
    return XInternAtom(m_connection->display, name.c_str(), False);
}

} // namespace tmtest
