/*
 * Builds each bitmap in one zeroed buffer whose rows are rounded up to 2 bytes for device bitmaps
 * and 4 for DIB sections. Pixels are reached through a Surface whose top pointer and signed pitch
 * hide whether rows are stored top-down or bottom-up. Copy produces a device bitmap. Describe
 * gives out the pixel address only for DIB sections.
 */
#include "platform/win32/gdi/Bitmap.h"

#include <cstring>
#include <new>

namespace platform::gdi {

namespace {
// Larger bitmaps are refused rather than attempted (1 GiB of pixels).
constexpr uint64_t kMaxBytes = uint64_t(1) << 30;
} // namespace

std::shared_ptr<Bitmap> Bitmap::Make(int width, int height, int bpp, int rowAlign, bool dib, bool topDown)
{
    if (width <= 0 || height <= 0 || (bpp != 1 && bpp != 24 && bpp != 32))
        return nullptr;
    const uint64_t rowBits = uint64_t(width) * uint64_t(bpp);
    const uint64_t alignBits = uint64_t(rowAlign) * 8;
    // The row is rounded up to whole alignment units: width 3 at 24 bpp with 4-byte rows is 72
    // bits, 3 units of 32, so 12 bytes; width 17 at 1 bpp with 2-byte rows is 4 bytes.
    const uint64_t stride = (rowBits + alignBits - 1) / alignBits * rowAlign;
    const uint64_t bytes = stride * uint64_t(height);
    // The 64-bit arithmetic cannot overflow for int sizes, and the cap also keeps the stride
    // within int.
    if (bytes > kMaxBytes)
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    // The trailing () zero-fills the buffer. nothrow turns an allocation failure into a null
    // result instead of an exception.
    bitmap->m_bits.reset(new (std::nothrow) uint8_t[bytes]());
    if (!bitmap->m_bits)
        return nullptr;
    bitmap->m_width = width;
    bitmap->m_height = height;
    bitmap->m_bpp = bpp;
    bitmap->m_stride = int(stride);
    bitmap->m_dib = dib;
    bitmap->m_topDown = topDown;
    return bitmap;
}

std::shared_ptr<Bitmap> Bitmap::CreateDevice(int width, int height, int bpp)
{
    return Make(width, height, bpp, 2, false, true);
}

std::shared_ptr<Bitmap> Bitmap::CreateDib(int width, int height, int bpp, bool topDown)
{
    if (bpp == 1)
        return nullptr;
    return Make(width, height, bpp, 4, true, topDown);
}

std::shared_ptr<Bitmap> Bitmap::Copy() const
{
    auto copy = CreateDevice(m_width, m_height, m_bpp);
    if (!copy)
        return nullptr;
    const Surface from = GetSurface();
    const Surface to = copy->GetSurface();
    // Only the bytes that hold pixels are copied; the copy's padding stays zero. Going through
    // both surfaces turns a bottom-up source into the top-down device layout.
    const size_t rowBytes = (size_t(m_width) * size_t(m_bpp) + 7) / 8;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(to.Row(y), from.Row(y), rowBytes);
    return copy;
}

Surface Bitmap::GetSurface() const
{
    Surface s;
    s.width = m_width;
    s.height = m_height;
    s.bpp = m_bpp;
    if (m_topDown) {
        s.top = m_bits.get();
        s.pitch = m_stride;
    } else {
        // For bottom-up storage the top row is the last one in memory, and the pitch is negative
        // so Row(y) steps backwards.
        s.top = m_bits.get() + ptrdiff_t(m_height - 1) * m_stride;
        s.pitch = -ptrdiff_t(m_stride);
    }
    return s;
}

BITMAP Bitmap::Describe() const
{
    BITMAP b {};
    b.bmType = 0;
    b.bmWidth = m_width;
    b.bmHeight = m_height;
    b.bmWidthBytes = m_stride;
    b.bmPlanes = 1;
    b.bmBitsPixel = WORD(m_bpp);
    b.bmBits = m_dib ? m_bits.get() : nullptr;
    return b;
}

} // namespace platform::gdi
