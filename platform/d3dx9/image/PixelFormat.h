#pragma once
// The pixel formats the image code reads and writes, and views of pixel memory in those formats.
// The names follow the Direct3D convention (high bit to low bit of a little-endian word), so
// A8R8G8B8 lies in memory as the bytes B, G, R, A. Deliberately free of any Direct3D header: the
// D3DX layer maps its D3DFORMAT values onto these.

#include <cstddef>
#include <cstdint>

namespace platform {

enum class PixelFormat {
    Unknown,
    R8G8B8, // bytes B, G, R
    A8R8G8B8, // bytes B, G, R, A
    X8R8G8B8, // bytes B, G, R, unused (written as 0xFF, read as opaque)
    R5G6B5, // 16-bit words
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    R32F, // one float, read as (r, 1, 1, 1)
    DXT1, // 4x4 blocks of 8 bytes, 1-bit alpha
    DXT3, // 4x4 blocks of 16 bytes, explicit 4-bit alpha
    DXT5, // 4x4 blocks of 16 bytes, interpolated alpha
};

const char* PixelFormatName(PixelFormat format);
bool IsCompressed(PixelFormat format);
// Bytes of one pixel; 0 for block-compressed and unknown formats.
unsigned BytesPerPixel(PixelFormat format);
// Bytes of one 4x4 block; 0 for formats that are not block-compressed.
unsigned BlockBytes(PixelFormat format);
// True when the format stores alpha (X formats do not).
bool HasAlpha(PixelFormat format);
// Bytes of one tightly packed row (one row of blocks for compressed formats); 0 for Unknown.
size_t RowBytes(PixelFormat format, unsigned width);
// Rows (block rows for compressed formats) of a surface of that height.
unsigned RowCount(PixelFormat format, unsigned height);

// A rectangle of pixels, right and bottom exclusive.
struct ImageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Pixel memory of width x height pixels; row r starts at bits + r x pitch (block rows for
// compressed formats, as a locked Direct3D surface gives them).
struct PixelView {
    uint8_t* bits = nullptr;
    size_t pitch = 0;
    PixelFormat format = PixelFormat::Unknown;
    unsigned width = 0;
    unsigned height = 0;
};

struct ConstPixelView {
    const uint8_t* bits = nullptr;
    size_t pitch = 0;
    PixelFormat format = PixelFormat::Unknown;
    unsigned width = 0;
    unsigned height = 0;

    ConstPixelView() = default;
    ConstPixelView(
        const uint8_t* bits_, size_t pitch_, PixelFormat format_, unsigned width_, unsigned height_)
        : bits(bits_), pitch(pitch_), format(format_), width(width_), height(height_)
    {
    }
    ConstPixelView(const PixelView& view)
        : ConstPixelView(view.bits, view.pitch, view.format, view.width, view.height)
    {
    }
};

// True when the view has memory, a known format, a size and a pitch that holds a row.
bool IsValidView(const ConstPixelView& view);
// True when rect is non-empty and lies inside a width x height surface.
bool RectInside(const ImageRect& rect, unsigned width, unsigned height);

} // namespace platform
