#pragma once
// A memory DC with one bitmap selected into it: the target of all widget painting and the source
// of blits. Packed DIBs (see DibBlock.h) go in and out as movable global memory blocks.

#include <windows.h>

class GdiBitmap {
public:
    GdiBitmap();
    virtual ~GdiBitmap();
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;

    // Selects the DC's first object back and deletes the DC and the bitmap; size and depth become
    // 0 and the transparent colour none.
    void Release();
    // Makes a screen-compatible DC when there is none, selects the bitmap into it and reads its
    // size and depth. False (and released) when either is missing.
    bool AttachInfo();

    // Each of these releases the old contents first and reports whether DC and bitmap exist.
    bool CreateCompatible(int width, int height);
    // A copy of (x, y, width, height) of source (the screen for null) through rop. A non-null
    // object is selected into source for the copy and the previous one put back.
    bool CreateCopy(HDC source, HGDIOBJ object, int width, int height, int x, int y, DWORD rop);
    // The same from another bitmap; a width or height <= 0 takes the other's.
    bool CreateCopyOf(const GdiBitmap& other, int width, int height, int x, int y, DWORD rop);
    // CreateBitmap (a 1-bit mask for planes = bits = 1) in a DC compatible with dc.
    bool CreatePlain(HDC dc, int width, int height, UINT planes, UINT bits, const void* data);
    // Rows firstRow .. firstRow + rowCount - 1 (from the top) of a packed DIB; rowCount 0 means
    // all; firstRow is clamped to the last row and rowCount to the rows left.
    bool CreateFromDibRows(HGLOBAL dib, int firstRow, int rowCount);
    // A bottom-up DIB section; answers its pixels, or null.
    void* CreateDibSection(int width, int height, int bits);

    // The whole bitmap into the block's pixels in the block's own format; topDown reads it with
    // the first row on top (the header's height is negated for the call only).
    bool ReadInto(HGLOBAL dib, bool topDown) const;
    // A new block of the bitmap's size and max(bits, 24) bits for the caller, pixels not filled
    // (see ReadInto); null without a bitmap.
    HGLOBAL ToDib(int bits) const;

    // Fills rect (null = all) with colour.
    void Fill(COLORREF colour, const RECT* rect);
    // Copies (srcX, srcY, width, height) to (x, y) of dest with rop, or with the transparent colour
    // left out when one is set.
    BOOL Blit(HDC dest, int x, int y, int width, int height, int srcX, int srcY, DWORD rop);
    // Blit when the sizes agree, else StretchBlt with mode for this call only.
    BOOL StretchBlit(HDC dest, const RECT& destRect, const RECT& sourceRect, DWORD rop, int mode);
    // StretchBlit with defaults: destination null = the bitmap's own size at (0, 0), source null =
    // the whole bitmap.
    BOOL StretchRect(HDC dest, const RECT* destRect, const RECT* sourceRect, DWORD rop, int mode);
    // Copies the area of the bitmap's size at (x, y) of source into the bitmap.
    BOOL GrabFrom(HDC source, int x, int y, DWORD rop);

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }
    COLORREF TransparentColour() const { return m_transparent; }
    // CLR_INVALID for none.
    void SetTransparentColour(COLORREF colour) { m_transparent = colour; }

private:
    // Takes fresh's contents after releasing its own.
    bool Adopt(GdiBitmap& fresh);
    BOOL TransparentBlit(HDC dest, int x, int y, int width, int height, int srcX, int srcY);

    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    int m_width;
    int m_height;
    int m_bits;
    COLORREF m_transparent;
};
