/*
 * Implements device contexts over the shared handle table. A process-wide set of stock objects,
 * built on first use, supplies each new DC's defaults, and each DC keeps a current DcState plus a
 * stack of saved copies. Selected objects are held as a handle plus a shared pointer, so an object
 * outlives its handle while selected. A bitmap records the DC it is selected into in selectedInto.
 * Select, PutBitmap, Restore and Release keep that mark in step, so a non-stock bitmap sits in at
 * most one DC. Target turns the current bitmap or window picture into a Surface for drawing.
 */
#include "platform/win32/gdi/DeviceContext.h"

#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/PenBrush.h"
#include "platform/win32/gdi/WindowLink.h"

#include <array>
#include <mutex>

namespace platform::gdi {

namespace {

struct Stock {
    // Indexed by the stock-object constants up to SYSTEM_FONT. Entries not filled below stay null,
    // so StockObject returns null for them.
    std::array<HGDIOBJ, 14> objects {};
    HGDIOBJ monoBitmap = nullptr;
};

Stock& Stocks()
{
    // Built once on first call (function-local static initialisation is thread-safe) and never
    // freed. Every object is flagged stock so that DeleteObject leaves it in the table.
    static Stock* stock = [] {
        auto* s = new Stock;
        auto add = [](std::shared_ptr<GdiObject> object) {
            object->stock = true;
            return HandleTable::Instance().Add(std::move(object));
        };
        s->objects[WHITE_BRUSH] = add(std::make_shared<Brush>(BS_SOLID, RGB(255, 255, 255)));
        s->objects[LTGRAY_BRUSH] = add(std::make_shared<Brush>(BS_SOLID, RGB(192, 192, 192)));
        s->objects[GRAY_BRUSH] = add(std::make_shared<Brush>(BS_SOLID, RGB(128, 128, 128)));
        s->objects[DKGRAY_BRUSH] = add(std::make_shared<Brush>(BS_SOLID, RGB(64, 64, 64)));
        s->objects[BLACK_BRUSH] = add(std::make_shared<Brush>(BS_SOLID, RGB(0, 0, 0)));
        s->objects[NULL_BRUSH] = add(std::make_shared<Brush>(BS_NULL, 0));
        s->objects[WHITE_PEN] = add(std::make_shared<Pen>(PS_SOLID, 1, RGB(255, 255, 255)));
        s->objects[BLACK_PEN] = add(std::make_shared<Pen>(PS_SOLID, 1, RGB(0, 0, 0)));
        s->objects[NULL_PEN] = add(std::make_shared<Pen>(PS_NULL, 1, 0));
        s->objects[SYSTEM_FONT] = add(std::make_shared<Font>(DefaultLogFont()));
        // The default bitmap for memory DCs: 1 x 1, 1 bit per pixel.
        s->monoBitmap = add(Bitmap::CreateDevice(1, 1, 1));
        return s;
    }();
    return *stock;
}

Selected SelectedOf(HGDIOBJ handle)
{
    // Keeps the shared pointer as well as the handle, so the object stays alive while selected
    // even after its handle is removed.
    return Selected {handle, HandleTable::Instance().Find(handle)};
}

} // namespace

HGDIOBJ StockObject(int index)
{
    if (index < 0 || index >= int(Stocks().objects.size()))
        return nullptr;
    return Stocks().objects[size_t(index)];
}

HGDIOBJ StockBitmap()
{
    return Stocks().monoBitmap;
}

DeviceContext::DeviceContext(Kind kind, HWND window) : kind(kind), window(window)
{
    state.font = SelectedOf(StockObject(SYSTEM_FONT));
    state.pen = SelectedOf(StockObject(BLACK_PEN));
    state.brush = SelectedOf(StockObject(WHITE_BRUSH));
    // Only memory DCs select a bitmap; window and screen DCs draw to a window picture or nowhere.
    if (kind == Kind::Memory)
        state.bitmap = SelectedOf(StockBitmap());
}

DeviceContext::~DeviceContext()
{
    Release();
}

void DeviceContext::Release()
{
    // Clears the mark only when it names this DC. It then resets the state to defaults, with no
    // objects selected, and drops every save.
    if (auto bitmap = CurrentBitmap(); bitmap && bitmap->selectedInto == this)
        bitmap->selectedInto = nullptr;
    state = DcState {};
    saved.clear();
}

Surface DeviceContext::Target() const
{
    switch (kind) {
    case Kind::Memory:
        if (auto bitmap = CurrentBitmap())
            return bitmap->GetSurface();
        return Surface {};
    case Kind::Window: {
        WindowPicture* picture = Windows().PictureOf(window);
        // A window without a picture, pixels or size draws nowhere. Otherwise the picture is
        // wrapped as a 32-bit surface whose rows are width * 4 bytes apart.
        if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0)
            return Surface {};
        Surface s;
        s.top = reinterpret_cast<uint8_t*>(picture->pixels);
        s.pitch = ptrdiff_t(picture->width) * 4;
        s.width = picture->width;
        s.height = picture->height;
        s.bpp = 32;
        return s;
    }
    default:
        return Surface {};
    }
}

std::shared_ptr<Font> DeviceContext::CurrentFont() const
{
    return std::dynamic_pointer_cast<Font>(state.font.object);
}
std::shared_ptr<Pen> DeviceContext::CurrentPen() const
{
    return std::dynamic_pointer_cast<Pen>(state.pen.object);
}
std::shared_ptr<Brush> DeviceContext::CurrentBrush() const
{
    return std::dynamic_pointer_cast<Brush>(state.brush.object);
}
std::shared_ptr<Bitmap> DeviceContext::CurrentBitmap() const
{
    return std::dynamic_pointer_cast<Bitmap>(state.bitmap.object);
}

bool DeviceContext::TargetIsMono() const
{
    auto bitmap = CurrentBitmap();
    // Window pictures are always 32-bit, so only a memory DC with a 1-bit bitmap counts as mono.
    return kind == Kind::Memory && bitmap && bitmap->Bpp() == 1;
}

void DeviceContext::PutBitmap(const Selected& bitmap)
{
    if (auto old = CurrentBitmap(); old && old->selectedInto == this)
        old->selectedInto = nullptr;
    state.bitmap = bitmap;
    // Stock bitmaps are never marked, so every memory DC can hold the stock bitmap at once.
    if (auto now = CurrentBitmap(); now && !now->stock)
        now->selectedInto = this;
}

HGDIOBJ DeviceContext::Select(const std::shared_ptr<GdiObject>& object)
{
    if (!object)
        return nullptr;
    const Selected next {object->handle, object};
    HGDIOBJ previous = nullptr;
    // A bitmap goes only into a memory DC, and not while another DC holds it; reselecting it into
    // the same DC is allowed.
    if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(object)) {
        if (kind != Kind::Memory)
            return nullptr;
        if (bitmap->selectedInto && bitmap->selectedInto != this)
            return nullptr;
        previous = state.bitmap.handle;
        PutBitmap(next);
    } else if (std::dynamic_pointer_cast<Font>(object)) {
        previous = state.font.handle;
        state.font = next;
    } else if (std::dynamic_pointer_cast<Pen>(object)) {
        previous = state.pen.handle;
        state.pen = next;
    } else if (std::dynamic_pointer_cast<Brush>(object)) {
        previous = state.brush.handle;
        state.brush = next;
    }
    // For an object of any other type nothing changes and null is returned.
    return previous;
}

int DeviceContext::Save()
{
    saved.push_back(state);
    // The first save returns 1.
    return int(saved.size());
}

bool DeviceContext::Restore(int level)
{
    const int count = int(saved.size());
    // Negative levels count back from the newest save: with 3 saves, -1 restores save 3 and -3
    // restores save 1. The chosen save and every later one are dropped.
    const int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return false;
    DcState restored = saved[size_t(target - 1)];
    saved.resize(size_t(target - 1));
    const Selected bitmap = restored.bitmap;
    // Every field but the bitmap is taken over directly. The saved bitmap is put back through
    // PutBitmap only if no other DC holds it now; otherwise the current bitmap stays.
    restored.bitmap = state.bitmap;
    state = restored;
    auto wanted = std::dynamic_pointer_cast<Bitmap>(bitmap.object);
    if (wanted && (!wanted->selectedInto || wanted->selectedInto == this))
        PutBitmap(bitmap);
    return true;
}

std::shared_ptr<DeviceContext> DcFrom(HDC dc)
{
    return Lookup<DeviceContext>(dc);
}

HDC NewDeviceContext(DeviceContext::Kind kind, HWND window)
{
    // Creates the stock objects before the DC itself is built and added.
    Stocks();
    return AddObject<HDC>(std::make_shared<DeviceContext>(kind, window));
}

} // namespace platform::gdi
