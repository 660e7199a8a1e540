/*
 * Copies a rectangle of one pixel view into a rectangle of another, converting the format,
 * applying a colour key, dithering and scaling as the options ask. LoadPixels picks one of three
 * paths. It copies raw bytes when the formats, sizes and block layouts match and no key is set. It
 * converts row by row when no scaling is needed and the target is uncompressed. Otherwise it reads
 * the whole source rectangle, resamples it and writes it in one go. The colour key works on the
 * ARGB values of the read colours and turns each match into transparent black.
 */
#include "platform/d3dx9/image/PixelLoader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

bool Fail(std::string* error, const char* reason)
{
    // The reason is stored as given, without the "prefix: " form that ImageError adds.
    if (error)
        *error = reason;
    return false;
}

ImageRect Whole(const ConstPixelView& view)
{
    return {0, 0, int(view.width), int(view.height)};
}

// Compressed rectangles can be copied as bytes when they start on a block and end on a block or
// at the surface's edge.
bool BlockAligned(const ImageRect& r, const ConstPixelView& view)
{
    // On a surface 10 wide, a rectangle from 8 to 10 ends at the edge and passes; one from 4 to 6
    // does not.
    return r.left % 4 == 0 && r.top % 4 == 0 && (r.right % 4 == 0 || unsigned(r.right) == view.width)
        && (r.bottom % 4 == 0 || unsigned(r.bottom) == view.height);
}

bool CanCopyBytes(const PixelView& target, const ImageRect& tr, const ConstPixelView& source,
    const ImageRect& sr, const PixelLoadOptions& options)
{
    // A colour key has to change pixels, so it forces conversion even between identical formats.
    if (source.format != target.format || sr.Width() != tr.Width() || sr.Height() != tr.Height()
        || options.colourKey != 0)
        return false;
    if (!IsCompressed(source.format))
        return true;
    // Same block layout on both sides: a partial edge block must be a partial edge block on both.
    return BlockAligned(sr, source) && BlockAligned(tr, target) && (sr.right % 4) == (tr.right % 4)
        && (sr.bottom % 4) == (tr.bottom % 4);
}

void CopyBytes(
    const PixelView& target, const ImageRect& tr, const ConstPixelView& source, const ImageRect& sr)
{
    if (IsCompressed(source.format)) {
        const unsigned blockBytes = BlockBytes(source.format);
        // A row of blocks rounds up: a rectangle 10 wide copies 3 blocks.
        const size_t rowBytes = size_t((sr.Width() + 3) / 4) * blockBytes;
        for (int row = 0; row < (sr.Height() + 3) / 4; ++row)
            std::memmove(
                target.bits + size_t(tr.top / 4 + row) * target.pitch + size_t(tr.left / 4) * blockBytes,
                source.bits + size_t(sr.top / 4 + row) * source.pitch + size_t(sr.left / 4) * blockBytes,
                rowBytes);
        return;
    }
    const unsigned bpp = BytesPerPixel(source.format);
    for (int row = 0; row < sr.Height(); ++row)
        std::memmove(target.bits + size_t(tr.top + row) * target.pitch + size_t(tr.left) * bpp,
            source.bits + size_t(sr.top + row) * source.pitch + size_t(sr.left) * bpp,
            size_t(sr.Width()) * bpp);
}

// Without scaling, one row at a time: the GUI re-uploads changed parts of its picture every frame,
// and rows keep the memory small whatever the size.
void LoadRows(const PixelView& target, const ImageRect& tr, const ConstPixelView& source, const ImageRect& sr,
    const PixelLoadOptions& options)
{
    // With filter None and different sizes, the source is cropped to the overlap. For example, a
    // source 8 wide and a target 10 wide leave the last 2 target columns as zero colour, which is
    // transparent black.
    const int width = std::min(sr.Width(), tr.Width()), height = std::min(sr.Height(), tr.Height());
    std::vector<ColourF> row(size_t(tr.Width()));
    for (int y = 0; y < tr.Height(); ++y) {
        // The row is cleared on every pass, so pixels beyond the source get zero colour rather
        // than what the previous row left.
        std::fill(row.begin(), row.end(), ColourF {});
        if (y < height) {
            ReadPixels(source, {sr.left, sr.top + y, sr.left + width, sr.top + y + 1}, row.data());
            ApplyColourKey(row.data(), size_t(width), options.colourKey);
        }
        // Each target row is written at full target width, padding included.
        WritePixels(target, {tr.left, tr.top + y, tr.right, tr.top + y + 1}, row.data(), options.dither);
    }
}

} // namespace

bool MatchesColourKey(uint32_t argb, uint32_t colourKey)
{
    // A key of 0 means no key, so pure transparent black can never be keyed.
    if (colourKey == 0)
        return false;
    // A key whose alpha byte is 0 compares only red, green and blue. For example, 0x00FF00FF
    // matches both 0x80FF00FF and 0xFFFF00FF.
    if ((colourKey >> 24) == 0)
        return (argb & 0x00FFFFFFu) == colourKey;
    return argb == colourKey;
}

void ApplyColourKey(ColourF* colours, size_t count, uint32_t colourKey)
{
    if (colourKey == 0)
        return;
    // Colours are compared after ToArgb rounds them to 8 bits, so colours that round to the key
    // also match.
    for (size_t i = 0; i < count; ++i)
        if (MatchesColourKey(ToArgb(colours[i]), colourKey))
            colours[i] = ColourF {};
}

bool LoadPixels(const PixelView& target, const ImageRect* targetRect, const ConstPixelView& source,
    const ImageRect* sourceRect, const PixelLoadOptions& options, std::string* error)
{
    if (!IsValidView(target) || !IsValidView(source))
        return Fail(error, "invalid pixel view");
    // A null rectangle stands for the whole view.
    const ImageRect tr = targetRect ? *targetRect : Whole(target);
    const ImageRect sr = sourceRect ? *sourceRect : Whole(source);
    if (!RectInside(tr, target.width, target.height))
        return Fail(error, "target rectangle empty or outside the target");
    if (!RectInside(sr, source.width, source.height))
        return Fail(error, "source rectangle empty or outside the source");

    if (CanCopyBytes(target, tr, source, sr, options)) {
        CopyBytes(target, tr, source, sr);
        return true;
    }

    const bool sameSize = sr.Width() == tr.Width() && sr.Height() == tr.Height();
    // A compressed target always takes the whole-rectangle path below, so each block is encoded
    // once rather than once per row.
    if (!IsCompressed(target.format) && (sameSize || options.filter == ResizeFilter::None)) {
        LoadRows(target, tr, source, sr, options);
        return true;
    }

    // Scaling, or a compressed target (re-encoded once per block, never row by row).
    std::vector<ColourF> colours(size_t(sr.Width()) * sr.Height());
    // sr and source have already passed the same checks that ReadPixels makes.
    ReadPixels(source, sr, colours.data());
    ApplyColourKey(colours.data(), colours.size(), options.colourKey);
    const std::vector<ColourF> sized = Resample(colours.data(), unsigned(sr.Width()), unsigned(sr.Height()),
        unsigned(tr.Width()), unsigned(tr.Height()), options.filter);
    // For a compressed target the dither flag has no effect, because WriteBlocks does not take it.
    WritePixels(target, tr, sized.data(), options.dither);
    return true;
}

} // namespace platform
