#pragma once
// A picture as a packed DIB in a movable global memory block (layout in DibBlock.h), loaded from
// BMP or TGA data: a loose file, a resource of the program or an entry of a resource pack.

#include <windows.h>

class ResourcePack;

class DibImage {
public:
    DibImage();
    virtual ~DibImage();
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    // A new block with its header filled and its pixels (and colour table) zeroed; a negative
    // height makes the rows top-down. Reports whether the block exists.
    bool Create(int width, int height, int bits);
    // Frees the old block (unless it is the same) and takes this one; size and depth come from its
    // header (0 for null or for a block that holds no readable DIB).
    void Attach(HGLOBAL block);
    // Hands the block to the caller and leaves the image empty.
    HGLOBAL Detach();

    // A BMP file: "BM", an info header of 40 bytes or more, the colour table, uncompressed rows
    // of 1, 4, 8, 16, 24 or 32 bits where the file header says they start. With a pack, name is
    // one of its entries; without, it is opened in the stream mode given (DataStream::ModeFile or
    // DataStream::ModeResource). Anything else, or a file shorter than its sizes say, gives false
    // and an empty image.
    bool LoadBmp(const char* name, int mode, ResourcePack* pack);
    // An uncompressed 32-bit true-colour TGA (type 2), its rows taken as stored into a bottom-up
    // DIB (the origin bit is not read: pictures are stored bottom row first). Bytes after the
    // pixels are ignored; fewer than width x height pixels give false.
    bool LoadTga(const char* name, int mode, ResourcePack* pack);

    // The whole picture with its top-left corner at (x, y).
    void DrawAt(HDC dc, int x, int y) const;
    // The area (srcX, srcY, width, height), counted from the top-left of the picture, at (x, y).
    void DrawPart(HDC dc, int x, int y, int srcX, int srcY, int width, int height) const;

    int Width() const { return m_width; }
    // As in the header: negative for top-down rows.
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }
    HGLOBAL Block() const { return m_block; }

protected:
    int m_width;
    int m_height;
    int m_bits;
    HGLOBAL m_block;
};

// Draws the source rectangle (counted from the top-left; null = the whole picture) of a packed
// DIB into the destination rectangle: 1:1 when the sizes agree, else stretched with HALFTONE.
bool DrawDib(HDC dc, const RECT& dest, HGLOBAL dib, const RECT* source);
// The whole DIB with its top-left corner at (x, y).
bool DrawDibAtOrigin(HDC dc, int x, int y, HGLOBAL dib);
