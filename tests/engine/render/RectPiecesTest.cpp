// Overlapping rectangles cut into pieces: every covered point in exactly one piece, which knows
// the rectangles over it, with neighbours under the same rectangles joined.

#include "engine/render/RectPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tmtest {
namespace {

// Builds a rectangle on a 64 x 32 target, so the first test can check that every piece carries its
// source's target size through unchanged.
PixelRect Rect(float left, float top, float right, float bottom)
{
    PixelRect rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    rect.width = 64;
    rect.height = 32;
    return rect;
}

// Half-open: left and top edges belong to the rectangle, right and bottom do not, so side-by-side
// rectangles sharing x 4 never both hold a point, and one with right equal to left holds none.
bool Holds(const PixelRect& rect, float x, float y)
{
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

struct Case {
    std::string name;
    std::vector<PixelRect> rects;
    size_t pieces;
};

TEST(RectPieces, EveryPointLiesInOnePieceThatKnowsTheRectanglesOverIt)
{
    // Piece counts assume neighbours under the same rectangles are joined: two identical
    // rectangles give one piece, not two.
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"one", {Rect(2, 3, 10, 8)}, 1},
        {"apart", {Rect(0, 0, 4, 4), Rect(10, 10, 14, 14)}, 2},
        {"side by side, one owner each", {Rect(0, 0, 4, 4), Rect(4, 0, 8, 4)}, 2},
        {"the same twice", {Rect(1, 1, 5, 5), Rect(1, 1, 5, 5)}, 1},
        {"a later one inside an earlier", {Rect(0, 0, 10, 10), Rect(3, 3, 6, 6)}, 5},
        {"an earlier one inside a later", {Rect(3, 3, 6, 6), Rect(0, 0, 10, 10)}, 5},
        {"crossing", {Rect(0, 2, 10, 5), Rect(3, 0, 6, 9)}, 5},
        {"overlapping corners", {Rect(0, 0, 6, 6), Rect(3, 3, 9, 9), Rect(5.5f, 1.5f, 7.25f, 4)}, 12},
        {"empty ones cover nothing", {Rect(4, 4, 4, 9), Rect(1, 1, 3, 0), Rect(0, 0, 2, 2)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RectPiece> pieces = SplitIntoPieces(c.rects);
        EXPECT_EQ(pieces.size(), c.pieces);
        for (const RectPiece& piece : pieces) {
            ASSERT_FALSE(piece.covering.empty());
            // The owner is the last rectangle in a piece's covering, the one latest in the input.
            EXPECT_EQ(piece.Owner(), piece.covering.back());
            EXPECT_EQ(piece.rect.width, 64u);
            EXPECT_EQ(piece.rect.height, 32u);
        }
        // Samples at odd quarters from -0.75 to 11.75 reach past every rectangle, so points
        // outside all of them are checked too.
        for (float y = -0.75f; y < 12; y += 0.5f) {
            for (float x = -0.75f; x < 12; x += 0.5f) {
                std::vector<size_t> over;
                for (size_t i = 0; i < c.rects.size(); ++i) {
                    if (Holds(c.rects[i], x, y))
                        over.push_back(i);
                }
                size_t found = 0;
                for (const RectPiece& piece : pieces) {
                    if (Holds(piece.rect, x, y)) {
                        ++found;
                        // The covering lists rectangle indices in input order, matching over,
                        // which is built by ascending i.
                        EXPECT_EQ(piece.covering, over) << x << ", " << y;
                    }
                }
                // A covered point lies in exactly one piece; an uncovered one lies in none.
                EXPECT_EQ(found, over.empty() ? 0u : 1u) << x << ", " << y;
            }
        }
    }
}

TEST(RectPieces, APieceKnowsOnlyTheLastRectanglesItIsAskedToKeep)
{
    // Two halves, then two rectangles over both: kept to the last two, the halves are one piece.
    const std::vector<PixelRect> rects
        = {Rect(0, 0, 5, 10), Rect(5, 0, 10, 10), Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)};
    const std::vector<RectPiece> all = SplitIntoPieces(rects);
    // Kept to the last two, both halves cover {2, 3}, so they join into one piece from 0 to 10.
    const std::vector<RectPiece> kept = SplitIntoPieces(rects, 2);
    // Without the limit the halves stay apart, since {0, 2, 3} differs from {1, 2, 3}.
    EXPECT_EQ(all.size(), 2u);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].covering, (std::vector<size_t> {2, 3}));
    EXPECT_EQ(kept[0].rect.left, 0.0f);
    EXPECT_EQ(kept[0].rect.right, 10.0f);
    EXPECT_EQ(kept[0].rect.bottom, 10.0f);
}

} // namespace
} // namespace tmtest
