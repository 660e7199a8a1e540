#pragma once
// A picture holding several frames of equal height stacked from the top (skin parts, cursor and
// button images). 32-bit strips are drawn blended by their per-pixel alpha; others opaque.

#include "engine/io/DataStream.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/GdiBitmap.h"

#include <cstdint>
#include <vector>

// source over destination, both 0xAARRGGBB: alpha 0 keeps the destination, 255 takes the source,
// anything between mixes R, G and B and gives alpha 255.
uint32_t BlendPixel(uint32_t source, uint32_t destination);

class SpriteStrip : public DibImage {
public:
    SpriteStrip();
    ~SpriteStrip() override;

    // A name of the TGA file kind is read as TGA, any other as BMP (see DibImage); the frame
    // count is kept when the picture loads. mode is the stream mode used without a pack.
    bool Load(int frameCount, const char* name, ResourcePack* pack, int mode = DataStream::ModeFile);

    int FrameCount() const { return m_frameCount; }
    // Rows per frame; 0 without frames.
    int FrameHeight() const;

    // Frame (clamped to the frames there are) with its top-left corner at (x, y).
    void DrawFrame(HDC dc, int x, int y, int frame);
    // 32-bit strips only: the frame fills (left, top, right, bottom); the borders keep their size
    // and the middle column and row are repeated (or, when the target is smaller than the frame,
    // the borders are cut from the middle outward).
    void DrawStretched(HDC dc, int left, int top, int right, int bottom, int frame);
    // 32-bit strips only: a 32-bit DIB section of that size to blend in, kept between draws.
    bool EnsureScratch(int width, int height);

private:
    // The frame index drawn for frame, or -1 when nothing can be drawn.
    int ClampFrame(int frame) const;
    // Fills the scratch from dc at (x, y), blends the frame into it and copies it back. Scratch
    // pixel (X, Y) takes the frame's pixel (columns[X], rows[Y]), rows counted from the top.
    void BlendFrame(
        HDC dc, int x, int y, int frame, const std::vector<int>& columns, const std::vector<int>& rows);

    int m_frameCount;
    GdiBitmap m_scratch;
    uint32_t* m_scratchPixels;
};
