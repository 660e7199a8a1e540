/*
 * Cuts the plane into bands between consecutive distinct top and bottom edges, and each band into
 * spans between the left and right edges of the rectangles crossing it; each span becomes a piece
 * listing the rectangles over it. Pieces join sideways as they are made and downwards after each
 * band. Pieces absorbed downwards are dropped at the end, and the rest keep their order.
 */
#include "engine/render/RectPieces.h"

#include <algorithm>

namespace {

// Ascending with no duplicates, so each edge value bounds only one band or span.
void SortUnique(std::vector<float>& values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

} // namespace

std::vector<RectPiece> SplitIntoPieces(const std::vector<PixelRect>& rects, size_t keep)
{
    std::vector<float> ys;
    for (const PixelRect& rect : rects) {
        if (rect.left < rect.right && rect.top < rect.bottom) {
            ys.push_back(rect.top);
            ys.push_back(rect.bottom);
        }
    }
    SortUnique(ys);
    std::vector<RectPiece> pieces;
    std::vector<bool> merged; // lengthened a piece of the band above instead
    // The pieces of the band above, which a piece with the same rectangles and width continues.
    std::vector<size_t> above, current;
    std::vector<size_t> active, covering;
    std::vector<float> xs;
    for (size_t band = 0; band + 1 < ys.size(); ++band) {
        const float y0 = ys[band], y1 = ys[band + 1];
        active.clear();
        xs.clear();
        for (size_t i = 0; i < rects.size(); ++i) {
            const PixelRect& rect = rects[i];
            // Band boundaries include every top and bottom, so a rectangle crosses a band wholly
            // or not at all.
            if (rect.left < rect.right && rect.top <= y0 && rect.bottom >= y1) {
                active.push_back(i);
                xs.push_back(rect.left);
                xs.push_back(rect.right);
            }
        }
        SortUnique(xs);
        current.clear();
        bool open = false; // the last piece of this band ends where the next span starts
        for (size_t span = 0; span + 1 < xs.size(); ++span) {
            const float x0 = xs[span], x1 = xs[span + 1];
            covering.clear();
            for (const size_t i : active) {
                if (rects[i].left <= x0 && rects[i].right >= x1)
                    covering.push_back(i);
            }
            // Keeps the last keep indices: with keep 1 and rectangles 0 and 1 over the span,
            // covering becomes {1}.
            if (covering.size() > keep)
                covering.erase(covering.begin(), covering.end() - static_cast<std::ptrdiff_t>(keep));
            if (covering.empty()) {
                open = false;
                continue;
            }
            // open is set only by a piece pushed in this band, so back() is that piece and its
            // right edge is x0.
            if (open && pieces.back().covering == covering) {
                pieces.back().rect.right = x1;
                continue;
            }
            RectPiece piece;
            piece.covering = covering;
            // The owner's other fields come along, and the edges become the span's.
            piece.rect = rects[covering.back()];
            piece.rect.left = x0;
            piece.rect.right = x1;
            piece.rect.top = y0;
            piece.rect.bottom = y1;
            current.push_back(pieces.size());
            pieces.push_back(std::move(piece));
            merged.push_back(false);
            open = true;
        }
        // A piece just like one right above it lengthens that one instead.
        for (size_t& index : current) {
            const RectPiece& piece = pieces[index];
            for (const size_t up : above) {
                RectPiece& candidate = pieces[up];
                if (candidate.rect.left == piece.rect.left && candidate.rect.right == piece.rect.right
                    && candidate.rect.bottom == piece.rect.top && candidate.covering == piece.covering) {
                    candidate.rect.bottom = piece.rect.bottom;
                    merged[index] = true;
                    // Later bands then match the absorbing piece: A over y 0..20 beside B over
                    // 5..10 gives one A piece, 0..5 lengthened to 10, then to 20.
                    index = up;
                    break;
                }
            }
        }
        above = current;
    }
    std::vector<RectPiece> kept;
    kept.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!merged[i])
            kept.push_back(std::move(pieces[i]));
    }
    return kept;
}
