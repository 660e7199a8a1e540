/*
 * Answers the size and layout questions about each PixelFormat that the view, codec and loader
 * code ask. It also checks views and rectangles before any memory is touched. IsCompressed is
 * defined through BlockBytes, so the DXT formats are recognised as compressed in exactly one
 * place.
 */
#include "platform/d3dx9/image/PixelFormat.h"

namespace platform {

const char* PixelFormatName(PixelFormat format)
{
    switch (format) {
    case PixelFormat::R8G8B8:
        return "R8G8B8";
    case PixelFormat::A8R8G8B8:
        return "A8R8G8B8";
    case PixelFormat::X8R8G8B8:
        return "X8R8G8B8";
    case PixelFormat::R5G6B5:
        return "R5G6B5";
    case PixelFormat::X1R5G5B5:
        return "X1R5G5B5";
    case PixelFormat::A1R5G5B5:
        return "A1R5G5B5";
    case PixelFormat::A4R4G4B4:
        return "A4R4G4B4";
    case PixelFormat::R32F:
        return "R32F";
    case PixelFormat::DXT1:
        return "DXT1";
    case PixelFormat::DXT3:
        return "DXT3";
    case PixelFormat::DXT5:
        return "DXT5";
    case PixelFormat::Unknown:
        break;
    }
    // Unknown and any value outside the enum are both named "Unknown".
    return "Unknown";
}

bool IsCompressed(PixelFormat format)
{
    return BlockBytes(format) != 0;
}

unsigned BytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::R8G8B8:
        return 3;
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8:
    case PixelFormat::R32F:
        return 4;
    case PixelFormat::R5G6B5:
    case PixelFormat::X1R5G5B5:
    case PixelFormat::A1R5G5B5:
    case PixelFormat::A4R4G4B4:
        return 2;
    // The DXT formats and Unknown give 0, because their size is not per pixel.
    default:
        return 0;
    }
}

unsigned BlockBytes(PixelFormat format)
{
    switch (format) {
    case PixelFormat::DXT1:
        return 8;
    case PixelFormat::DXT3:
    case PixelFormat::DXT5:
        return 16;
    default:
        return 0;
    }
}

bool HasAlpha(PixelFormat format)
{
    switch (format) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::A1R5G5B5:
    case PixelFormat::A4R4G4B4:
    // DXT1 counts as storing alpha because its blocks can hold transparent pixels.
    case PixelFormat::DXT1:
    case PixelFormat::DXT3:
    case PixelFormat::DXT5:
        return true;
    default:
        return false;
    }
}

size_t RowBytes(PixelFormat format, unsigned width)
{
    // Partial blocks round up. For example, DXT5 at width 5 gives 2 blocks x 16 = 32 bytes.
    if (IsCompressed(format))
        return size_t((width + 3) / 4) * BlockBytes(format);
    return size_t(width) * BytesPerPixel(format);
}

unsigned RowCount(PixelFormat format, unsigned height)
{
    // For example, a compressed surface of height 6 has 2 block rows.
    return IsCompressed(format) ? (height + 3) / 4 : height;
}

bool IsValidView(const ConstPixelView& view)
{
    // The pitch must hold at least one packed row, so padded pitches pass and short ones fail.
    return view.bits != nullptr && view.format != PixelFormat::Unknown && view.width > 0 && view.height > 0
        && view.pitch >= RowBytes(view.format, view.width);
}

bool RectInside(const ImageRect& rect, unsigned width, unsigned height)
{
    // left and top are checked for being non-negative before the casts, and right > left >= 0, so
    // the casts cannot wrap a negative value. For example, {0, 0, 4, 4} lies inside a 4 x 4
    // surface and {0, 0, 5, 4} does not.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom
        && unsigned(rect.right) <= width && unsigned(rect.bottom) <= height;
}

} // namespace platform
