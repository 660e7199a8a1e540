// Bitmaps and DIBs: creation, and pixels in and out in DIB form.

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/Blitter.h"
#include "platform/win32/gdi/DeviceContext.h"
#include "platform/win32/gdi/DibLayout.h"
#include "platform/win32/gdi/PenBrush.h"

#include <errhandlingapi.h>
#include <wingdi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace platform::gdi;

namespace {

// Every bitmap that could not be made is reported as ERROR_NOT_ENOUGH_MEMORY, including sizes that
// Make rejects.
HBITMAP Publish(std::shared_ptr<Bitmap> bitmap)
{
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return AddObject<HBITMAP>(std::move(bitmap));
}

// The colours the DC's blits convert monochrome with.
BlitColours ColoursOf(const DeviceContext& dc)
{
    // sourceBackground starts as the target's background; BlitEnds::Open replaces it with the
    // source DC's background when there is a source.
    BlitColours c;
    c.destText = ArgbFromColorref(dc.state.textColour);
    c.destBackground = ArgbFromColorref(dc.state.bkColour);
    c.sourceBackground = ArgbFromColorref(dc.state.bkColour);
    return c;
}

// Both ends of a blit between DCs: the target, and the source when the raster operation reads
// one, with the colours the operation uses (the source DC's background, the target's brush).
struct BlitEnds {
    std::shared_ptr<DeviceContext> target;
    std::shared_ptr<DeviceContext> from;
    Surface source;
    BlitColours colours;

    // False when a DC the operation needs is missing or the source has no picture.
    bool Open(HDC dest, HDC src, DWORD rop)
    {
        // The source DC is looked up only when the raster operation reads one, so an operation
        // that needs no source accepts any src.
        target = DcFrom(dest);
        if (!target)
            return false;
        colours = ColoursOf(*target);
        if (RopUsesSource(rop)) {
            from = DcFrom(src);
            if (!from)
                return false;
            source = from->Target();
            colours.sourceBackground = ArgbFromColorref(from->state.bkColour);
            if (!source.Valid())
                return false;
        }
        // Without a current brush, the pattern colour keeps the default from BlitColours.
        if (auto brush = target->CurrentBrush())
            colours.pattern = ArgbFromColorref(brush->colour);
        return true;
    }
    // A null source tells Blit and Stretch that the operation reads none.
    const Surface* Source() const { return from ? &source : nullptr; }
};

// The top row (counted from the top of the image) of a DIB source rectangle whose y is counted
// from the image's origin: the bottom-left corner for bottom-up DIBs, the top-left for top-down.
int TopRowOf(const DibLayout& layout, int y, int height)
{
    // Example: a bottom-up DIB 100 rows high, with y 10 and height 20, starts at row 70 from the
    // top and covers rows 70 to 89.
    return layout.TopDown() ? y : layout.Height() - y - height;
}

// Rows (from the top) that the scans [first, first + count) hold.
void RowsOfScans(const DibLayout& layout, UINT first, UINT count, int* from, int* to)
{
    // Scans are clamped to the image height. Bottom-up scans count from the bottom: with 100 rows,
    // scans 0 to 30 are rows 70 to 100 from the top.
    const int64_t begin = std::min<int64_t>(first, layout.Height());
    const int64_t end = std::min<int64_t>(int64_t(first) + count, layout.Height());
    if (layout.TopDown()) {
        *from = int(begin);
        *to = int(end);
    } else {
        *from = int(layout.Height() - end);
        *to = int(layout.Height() - begin);
    }
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Zero width or height is valid and returns the stock bitmap, not a new object.
    if (width < 0 || height < 0 || planes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(StockBitmap());
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = Bitmap::CreateDevice(width, height, int(bitsPerPixel));
    if (bitmap && bits)
        std::memcpy(bitmap->GetSurface().top, bits, size_t(bitmap->Stride()) * size_t(height));
    return Publish(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    auto context = DcFrom(dc);
    // A bad DC or a negative size returns null without setting a last error.
    if (!context || width < 0 || height < 0)
        return nullptr;
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(StockBitmap());
    // A memory DC that holds a monochrome bitmap (as every new one does) makes monochrome bitmaps.
    return Publish(Bitmap::CreateDevice(width, height, context->TargetIsMono() ? 1 : 32));
}

HBITMAP CreateDIBSection(
    HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    // The out pointer is cleared first, so it is null after every failure.
    if (bits)
        *bits = nullptr;
    DibLayout layout;
    // File-mapping sections are refused, as is any layout that cannot be written as a DIB section.
    if (section || !layout.Parse(info, usage) || !layout.Writable()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = Bitmap::CreateDib(layout.Width(), layout.Height(), layout.Bpp(), layout.TopDown());
    // The caller gets the bitmap's own memory, which stays valid only while the bitmap object
    // exists.
    if (bitmap && bits)
        *bits = bitmap->Bits();
    return Publish(std::move(bitmap));
}

HBITMAP CreateDIBitmap(
    HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    // The most negative LONG is rejected because its absolute value does not fit; otherwise a
    // negative (top-down) height gives the same row count.
    if (!header || header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == LONG(0x80000000))
        return nullptr;
    // The bitmap is always 32 bpp, whatever depth the header names.
    auto bitmap = Bitmap::CreateDevice(header->biWidth, int(std::llabs(int64_t(header->biHeight))), 32);
    HBITMAP handle = Publish(std::move(bitmap));
    if (handle && (init & CBM_INIT) && bits) {
        // If no row can be written, the new handle is deleted and the call fails.
        if (SetDIBits(dc, handle, 0, UINT(std::llabs(int64_t(header->biHeight))), bits, info, usage) == 0) {
            DeleteObject(handle);
            return nullptr;
        }
    }
    return handle;
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
    const BITMAPINFO* info, UINT usage)
{
    auto target = Lookup<Bitmap>(bitmap);
    DibLayout layout;
    if (!target || !bits || !layout.Parse(info, usage))
        return 0;
    const Surface surface = target->GetSurface();
    // Copying stops at the smaller of the two heights and widths. The return value counts the rows
    // written, and bits is taken to begin at scan startScan.
    const int64_t end
        = std::min<int64_t>(int64_t(startScan) + scanLines, std::min(layout.Height(), target->Height()));
    const int columns = std::min(layout.Width(), target->Width());
    const auto* base = static_cast<const uint8_t*>(bits);
    int done = 0;
    for (int64_t scan = startScan; scan < end; ++scan, ++done) {
        const uint8_t* row = base + size_t(scan - startScan) * layout.Stride();
        // Scans count from the top for top-down DIBs and from the bottom otherwise: with a 100-row
        // target, scan 0 is row 99.
        const int y = layout.TopDown() ? int(scan) : target->Height() - 1 - int(scan);
        for (int x = 0; x < columns; ++x) {
            const uint32_t argb = layout.Read(row, x);
            surface.Set(x, y, surface.Mono() ? MonoFromColour(argb) : argb);
        }
    }
    return done;
}

int GetDIBits(
    HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, LPBITMAPINFO info, UINT usage)
{
    auto source = Lookup<Bitmap>(bitmap);
    if (!source || !info || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (!bits) {
        // Asked for the bitmap's description, or for the size of its pixels in a chosen depth.
        if (header.biBitCount == 0) {
            header.biWidth = source->Width();
            header.biHeight = source->Height();
            header.biPlanes = 1;
            header.biBitCount = WORD(source->Bpp());
            header.biCompression = BI_RGB;
            header.biClrUsed = 0;
            header.biClrImportant = 0;
        }
        // DIB rows are padded to 4 bytes: width 3 at 24 bpp is (72 + 31) / 32 * 4 = 12 bytes, and
        // a height of -5 gives a biSizeImage of 60.
        const size_t stride = (size_t(std::max<LONG>(header.biWidth, 0)) * header.biBitCount + 31) / 32 * 4;
        header.biSizeImage = DWORD(stride * size_t(std::llabs(int64_t(header.biHeight))));
        // Without a buffer, the bitmap's height is returned although no rows were copied.
        return source->Height();
    }
    DibLayout layout;
    if (!layout.Parse(info, usage) || !layout.Writable())
        return 0;
    const Surface surface = source->GetSurface();
    const int64_t end
        = std::min<int64_t>(int64_t(startScan) + scanLines, std::min(layout.Height(), source->Height()));
    const int columns = std::min(layout.Width(), source->Width());
    auto* base = static_cast<uint8_t*>(bits);
    int done = 0;
    for (int64_t scan = startScan; scan < end; ++scan, ++done) {
        uint8_t* row = base + size_t(scan - startScan) * layout.Stride();
        const int y = layout.TopDown() ? int(scan) : source->Height() - 1 - int(scan);
        for (int x = 0; x < columns; ++x) {
            uint32_t argb = surface.Get(x, y);
            // A monochrome pixel that is set becomes white, and one that is clear becomes black.
            if (surface.Mono())
                argb = argb ? 0x00FFFFFFu : 0u;
            layout.Write(row, x, argb);
        }
    }
    // biSizeImage covers the whole layout, not just the rows written.
    header.biSizeImage = DWORD(layout.Stride() * size_t(layout.Height()));
    return done;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
    UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto context = DcFrom(dc);
    DibLayout layout;
    // Sizes above the int range are refused so the int conversions below cannot wrap.
    if (!context || !bits || !layout.Parse(info, usage) || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return 0;
    const int w = int(width), h = int(height);
    const int top = TopRowOf(layout, ySrc, h);
    int from = 0, to = 0;
    RowsOfScans(layout, startScan, scanLines, &from, &to);
    // Only the rows of the source rectangle that the given scans hold are drawn.
    const int firstRow = std::max(top, from), lastRow = std::min(top + h, to);
    if (firstRow >= lastRow || w <= 0)
        return 0;
    std::vector<uint32_t> storage;
    // storage holds the extracted pixels; it must outlive the source surface.
    const Surface source
        = layout.Extract(bits, startScan, scanLines, xSrc, firstRow, w, lastRow - firstRow, &storage);
    if (!source.Valid())
        return 0;
    // Columns outside the DIB are clipped: with xSrc -2, width 10 and a DIB 5 wide, left is 2 and
    // right 7, so drawing starts at xDest + 2.
    const int left = std::max(0, -xSrc), right = std::min(w, layout.Width() - xSrc);
    if (left < right)
        Blit(context->Draw(), xDest + left, yDest + (firstRow - top), right - left, lastRow - firstRow,
            &source, left, 0, SRCCOPY, ColoursOf(*context));
    return lastRow - firstRow;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
    int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    auto context = DcFrom(dc);
    DibLayout layout;
    if (!context || !bits || !layout.Parse(info, usage) || srcWidth == 0 || srcHeight == 0)
        return 0;
    const int w = std::abs(srcWidth), h = std::abs(srcHeight);
    // A negative source size mirrors the image: the rectangle is normalised first, and Stretch
    // starts from its far edge. With xSrc 10 and srcWidth -4, columns 7 to 10 are taken, starting
    // from column 3.
    const int left = srcWidth < 0 ? xSrc + srcWidth + 1 : xSrc;
    const int bottomOrTop = srcHeight < 0 ? ySrc + srcHeight + 1 : ySrc;
    const int top = TopRowOf(layout, bottomOrTop, h);
    std::vector<uint32_t> storage;
    // All scans of the DIB are available, so the whole image height is passed.
    const Surface source = layout.Extract(bits, 0, UINT(layout.Height()), left, top, w, h, &storage);
    if (!source.Valid())
        return 0;
    Stretch(context->Draw(), xDest, yDest, destWidth, destHeight, &source, srcWidth < 0 ? w - 1 : 0,
        srcHeight < 0 ? h - 1 : 0, srcWidth, srcHeight, rop, context->state.stretchMode, ColoursOf(*context));
    return h;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    BlitEnds ends;
    if (!ends.Open(dest, src, rop))
        return FALSE;
    // Source() is null when the operation reads none, so src is not used then.
    Blit(ends.target->Draw(), x, y, width, height, ends.Source(), xSrc, ySrc, rop, ends.colours);
    return TRUE;
}

BOOL StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC src, int xSrc, int ySrc,
    int srcWidth, int srcHeight, DWORD rop)
{
    BlitEnds ends;
    if (!ends.Open(dest, src, rop))
        return FALSE;
    // The target DC's stretch mode decides how rows and columns are dropped or repeated.
    Stretch(ends.target->Draw(), xDest, yDest, destWidth, destHeight, ends.Source(), xSrc, ySrc, srcWidth,
        srcHeight, rop, ends.target->state.stretchMode, ends.colours);
    return TRUE;
}
