// Icons and cursors made from bitmaps.

#include "platform/win32/gdi/Icon.h"
#include "platform/win32/gdi/IconImage.h"

#include <wingdi.h>

using namespace platform::gdi;

// The mask must resolve; a colour handle, if given, must resolve too and match the mask's size,
// and a monochrome mask needs at least two rows (AND above, XOR below), e.g. 32x64 for a 32x32
// icon.
HICON CreateIconIndirect(PICONINFO info)
{
    if (!info)
        return nullptr;
    auto mask = Lookup<Bitmap>(info->hbmMask);
    auto colour = Lookup<Bitmap>(info->hbmColor);
    if (!mask || (info->hbmColor && !colour))
        return nullptr;
    if (colour ? (colour->Width() != mask->Width() || colour->Height() != mask->Height())
               : mask->Height() < 2)
        return nullptr;
    auto icon = std::make_shared<Icon>();
    icon->isIcon = info->fIcon != FALSE;
    // The icon keeps copies, so the caller may delete its own bitmaps afterwards.
    icon->mask = mask->Copy();
    icon->colour = colour ? colour->Copy() : nullptr;
    if (!icon->mask || (colour && !icon->colour))
        return nullptr;
    // An icon's hot spot is its centre; a cursor's is given.
    icon->hotX = icon->isIcon ? DWORD(icon->ImageWidth() / 2) : info->xHotspot;
    icon->hotY = icon->isIcon ? DWORD(icon->ImageHeight() / 2) : info->yHotspot;
    return AddObject<HICON>(std::move(icon));
}

// Copies are made before info is touched, so a failed copy leaves info as it was; on success the
// caller owns the two new bitmap handles.
BOOL GetIconInfo(HICON icon, PICONINFO info)
{
    auto source = Lookup<Icon>(icon);
    if (!source || !info)
        return FALSE;
    auto mask = source->mask->Copy();
    auto colour = source->colour ? source->colour->Copy() : nullptr;
    if (!mask || (source->colour && !colour))
        return FALSE;
    info->fIcon = source->isIcon ? TRUE : FALSE;
    info->xHotspot = source->hotX;
    info->yHotspot = source->hotY;
    info->hbmMask = AddObject<HBITMAP>(std::move(mask));
    info->hbmColor = colour ? AddObject<HBITMAP>(std::move(colour)) : nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    if (!Lookup<Icon>(icon))
        return FALSE;
    // Only the handle ends; the Icon is freed once nothing else holds it.
    HandleTable::Instance().Remove(icon);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    // Cursors and icons are the same Icon object, told apart only by isIcon.
    return DestroyIcon(cursor);
}

namespace platform {

bool IconImageOf(HICON icon, IconImage* image)
{
    auto source = Lookup<Icon>(icon);
    if (!source || !image)
        return false;
    const int width = source->ImageWidth(), height = source->ImageHeight();
    const Surface mask = source->mask->GetSurface();
    const Surface colour = source->colour ? source->colour->GetSurface() : Surface {};
    image->width = width;
    image->height = height;
    image->hotSpot = POINT {LONG(source->hotX), LONG(source->hotY)};
    image->pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t bit = mask.Get(x, y);
            // A colour mask counts any pixel that is not black as a set bit; the alpha byte is
            // ignored.
            if (!mask.Mono())
                bit = (bit & 0x00FFFFFF) != 0;
            if (bit)
                continue;
            uint32_t pixel;
            if (colour.Valid()) {
                pixel = colour.Get(x, y);
                if (colour.Mono())
                    pixel = pixel ? 0x00FFFFFFu : 0u;
            } else {
                // A monochrome icon reads its colour from the XOR half, the same column one image
                // height lower.
                pixel = mask.Get(x, y + height);
                if (mask.Mono())
                    pixel = pixel ? 0x00FFFFFFu : 0u;
            }
            // Opaque pixels always get alpha 0xFF, whatever the source's top byte was.
            image->pixels[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | (pixel & 0x00FFFFFFu);
        }
    return true;
}

} // namespace platform
