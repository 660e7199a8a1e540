#pragma once
// A device context: where drawing goes (a memory DC's selected bitmap, a window's picture, or the
// screen, which keeps nothing) and the drawing state (selected objects, colours and modes) with
// its SaveDC stack.

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/HandleTable.h"
#include "platform/win32/gdi/Surface.h"

#include <wingdi.h>

#include <memory>
#include <vector>

namespace platform::gdi {

class Font;
class Pen;
class Brush;

struct Selected {
    HGDIOBJ handle = nullptr;
    std::shared_ptr<GdiObject> object;
};

struct DcState {
    Selected bitmap;
    Selected font;
    Selected pen;
    Selected brush;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position {0, 0};
    POINT brushOrigin {0, 0};
};

class DeviceContext : public GdiObject {
public:
    enum class Kind { Memory, Window, Screen };

    DeviceContext(Kind kind, HWND window);
    ~DeviceContext() override;

    // Where drawing goes now: empty for the screen, or for a window without a picture.
    Surface Target() const;
    // Target for drawing: also notes that the DC drew something.
    Surface Draw()
    {
        drawn = true;
        return Target();
    }

    std::shared_ptr<Font> CurrentFont() const;
    std::shared_ptr<Pen> CurrentPen() const;
    std::shared_ptr<Brush> CurrentBrush() const;
    std::shared_ptr<Bitmap> CurrentBitmap() const;
    bool TargetIsMono() const;

    // Selects a bitmap, font, pen or brush; the previous one's handle, or null when refused.
    HGDIOBJ Select(const std::shared_ptr<GdiObject>& object);
    int Save();
    bool Restore(int level);
    // Lets go of the selected bitmap so another DC may take it (when the DC goes).
    void Release();

    const Kind kind;
    const HWND window;
    DcState state;
    std::vector<DcState> saved;
    bool drawn = false;

private:
    void PutBitmap(const Selected& bitmap);
};

// The DC a handle names, or null.
std::shared_ptr<DeviceContext> DcFrom(HDC dc);
// Makes a DC of a kind, with the default objects selected.
HDC NewDeviceContext(DeviceContext::Kind kind, HWND window);
// Stock objects by index (0 when there is none); made on first use.
HGDIOBJ StockObject(int index);
// The 1 x 1 monochrome bitmap every memory DC starts with.
HGDIOBJ StockBitmap();

} // namespace platform::gdi
