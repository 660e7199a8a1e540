#pragma once
// The test program's own connection to the X display: plain windows as another program would make
// them, what lies inside a window, windows as they come on screen, and what a window shows.
// Windows and atoms are the X server's numbers.

#include "tests/support/ScreenPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace tmtest {

// Requests that change something have reached the server when the call returns. Windows that go
// while we look at them are no failure: their geometry is empty and their title "", nothing is
// inside them and they cannot be captured.
class XTestDisplay {
public:
    struct Geometry {
        int x = -1; // within the parent
        int y = -1;
        int width = 0;
        int height = 0;
        bool viewable = false;
    };

    // Connects to $DISPLAY; IsOpen() says whether that worked. Every other call needs a connection.
    XTestDisplay();
    ~XTestDisplay();
    XTestDisplay(const XTestDisplay&) = delete;
    XTestDisplay& operator=(const XTestDisplay&) = delete;

    bool IsOpen() const;

    // A plain top-level window, not yet mapped; 0 when it cannot be made.
    unsigned long CreateSimpleWindow(int x, int y, int width, int height);
    void SetTitle(unsigned long window, const std::string& title);
    void Map(unsigned long window);
    void Unmap(unsigned long window);
    void Resize(unsigned long window, int width, int height);
    void Destroy(unsigned long window);

    // The window's children, bottom of the stack first.
    std::vector<unsigned long> Children(unsigned long window);
    Geometry GeometryOf(unsigned long window);
    std::string TitleOf(unsigned long window);

    // From now on top-level windows are noted as they are mapped.
    void WatchMappedWindows();
    // The top-level windows mapped since the last look, in order.
    std::vector<unsigned long> MappedWindows();

    struct Rect {
        int x;
        int y;
        int width;
        int height;
    };
    // The rectangles of the window's bounding shape, in its own coordinates (one over the whole
    // window when it has no shape of its own; none when it is gone).
    std::vector<Rect> BoundingShape(unsigned long window);

    // What the whole window shows; false when it is not viewable or cannot be read.
    bool Capture(unsigned long window, ScreenPicture* out);

    // Whether another client holds the keyboard grabbed (this connection cannot grab it).
    bool KeyboardGrabbedElsewhere();

    // The atom of the name, made when the server has none yet.
    unsigned long InternAtom(const std::string& name);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace tmtest
