/*
 * Draws one frame of a picture of stacked frames, either as it is or stretched. Strips of other
 * depths go straight to DrawDib; 32-bit strips go through BlendFrame, which copies the target area
 * into a scratch DIB section, blends the frame's pixels into it with BlendPixel and copies the
 * result back. Column and row maps pick the source pixel for each output pixel: identity maps for
 * DrawFrame, StretchSource for DrawStretched.
 */
#include "ui/toolkit/SpriteStrip.h"

#include "engine/io/FileKind.h"
#include "ui/toolkit/DibBlock.h"

#include <cstdlib>
#include <cstring>

namespace {

// Pixels are read and written through memcpy, so any byte address works without alignment or
// aliasing trouble.
uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Which of `length` source pixels output pixel i of `target` shows. Growing, the first half and
// the last pixels keep their places at the two edges and the middle pixel (length / 2) fills the
// gap; at the natural size every pixel shows once; shrinking, the two edges are cut from the middle
// outward and an odd target keeps the middle pixel between them.
int StretchSource(int i, int target, int length)
{
    const int middle = length / 2;
    if (target >= length) {
        // Growing length 5 (middle 2) to 8 gives extra 3 and the map 0,1,2,2,2,2,3,4; shrinking it
        // to 3 gives 0,2,4, and to 4 gives 0,1,3,4.
        const int extra = target - length;
        if (i < middle)
            return i;
        if (i <= middle + extra)
            return middle;
        return i - extra;
    }
    const int edge = target / 2;
    if (i < edge)
        return i;
    if (i >= target - edge)
        return length - (target - i);
    return middle;
}

std::vector<int> StretchMap(int target, int length)
{
    std::vector<int> map(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i)
        map[size_t(i)] = StretchSource(i, target, length);
    return map;
}

std::vector<int> IdentityMap(int length)
{
    std::vector<int> map(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        map[size_t(i)] = i;
    return map;
}

} // namespace

uint32_t BlendPixel(uint32_t source, uint32_t destination)
{
    const uint32_t a = source >> 24;
    if (a == 0)
        return destination;
    if (a == 255)
        return source;
    auto channel = [&](int shift) {
        const uint32_t s = (source >> shift) & 0xFF, d = (destination >> shift) & 0xFF;
        // Shifting by 8 divides by 256, not 255: source 200 over 100 at alpha 128 gives (25600 +
        // 12700) >> 8 = 149.
        return ((s * a + d * (255 - a)) >> 8) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

SpriteStrip::SpriteStrip() : m_frameCount(0), m_scratchPixels(nullptr) { }

SpriteStrip::~SpriteStrip() = default;

bool SpriteStrip::Load(int frameCount, const char* name, ResourcePack* pack, int mode)
{
    // Cleared first, so a failed load leaves no frames and ClampFrame then draws nothing.
    m_frameCount = 0;
    const bool loaded
        = name && FileKindOfPath(name) == FileKindTga ? LoadTga(name, mode, pack) : LoadBmp(name, mode, pack);
    if (loaded)
        m_frameCount = frameCount;
    return loaded;
}

int SpriteStrip::FrameHeight() const
{
    // A negative (top-down) height counts by its size; leftover rows are dropped, so 50 rows in 4
    // frames give 12 each.
    return m_frameCount > 0 ? std::abs(m_height) / m_frameCount : 0;
}

int SpriteStrip::ClampFrame(int frame) const
{
    if (!m_block || FrameHeight() <= 0 || m_width <= 0)
        return -1;
    // Too large an index draws the last frame.
    if (frame > m_frameCount - 1)
        frame = m_frameCount - 1;
    // A negative index would reach above the picture.
    return frame < 0 ? 0 : frame;
}

bool SpriteStrip::EnsureScratch(int width, int height)
{
    if (m_bits != 32 || width <= 0 || height <= 0)
        return false;
    // The section is remade only when the size changes.
    if (m_scratchPixels && m_scratch.Width() == width && m_scratch.Height() == height)
        return true;
    m_scratchPixels = static_cast<uint32_t*>(m_scratch.CreateDibSection(width, height, 32));
    return m_scratchPixels != nullptr;
}

void SpriteStrip::DrawFrame(HDC dc, int x, int y, int frame)
{
    frame = ClampFrame(frame);
    if (frame < 0)
        return;
    const int frameHeight = FrameHeight();
    if (m_bits != 32) {
        const RECT dest {x, y, x + m_width, y + frameHeight};
        const RECT source {0, frame * frameHeight, m_width, (frame + 1) * frameHeight};
        DrawDib(dc, dest, m_block, &source);
        return;
    }
    BlendFrame(dc, x, y, frame, IdentityMap(m_width), IdentityMap(frameHeight));
}

void SpriteStrip::DrawStretched(HDC dc, int left, int top, int right, int bottom, int frame)
{
    frame = ClampFrame(frame);
    // Nothing is drawn for other depths or for an empty or inverted target.
    if (frame < 0 || m_bits != 32 || right <= left || bottom <= top)
        return;
    BlendFrame(
        dc, left, top, frame, StretchMap(right - left, m_width), StretchMap(bottom - top, FrameHeight()));
}

void SpriteStrip::BlendFrame(
    HDC dc, int x, int y, int frame, const std::vector<int>& columns, const std::vector<int>& rows)
{
    const int width = int(columns.size()), height = int(rows.size());
    if (!dc || !EnsureScratch(width, height))
        return;
    DibLock lock(m_block);
    if (!lock.Valid() || lock.Bits() != 32)
        return;
    // The area under the target is read first, so the blend mixes with what is already drawn
    // there.
    BitBlt(m_scratch.Dc(), 0, 0, width, height, dc, x, y, SRCCOPY);
    // Frame 3 of 12-row frames starts at row 36 of the picture, counted from the top.
    const int firstRow = frame * FrameHeight();
    auto* scratch = reinterpret_cast<uint8_t*>(m_scratchPixels);
    const size_t scratchStride = size_t(width) * 4;
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = lock.RowFromTop(firstRow + rows[size_t(row)]);
        // The scratch is bottom-up.
        uint8_t* target = scratch + size_t(height - 1 - row) * scratchStride;
        for (int column = 0; column < width; ++column) {
            uint8_t* pixel = target + size_t(column) * 4;
            Store32(pixel, BlendPixel(Load32(source + size_t(columns[size_t(column)]) * 4), Load32(pixel)));
        }
    }
    BitBlt(dc, x, y, width, height, m_scratch.Dc(), 0, 0, SRCCOPY);
}
