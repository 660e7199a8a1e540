// The order the world draws its fish in: fish that may overlap keep the order they came in, and
// fish free to move go where they let a gathered batch keep gathering.

#include "aquarium/FishDrawOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace tmtest {
namespace {

using Extents = std::vector<std::optional<DrawExtent>>;

// Builds a square extent with its lower corner at (x, y) and side size, so FishAt(0.05f, 0, …)
// spans 0.05 to 0.15 in x; batches holds the flags it draws with.
std::optional<DrawExtent> FishAt(float x, float y, unsigned batches, float size = 0.1f)
{
    DrawExtent e;
    e.rect = ScreenRect {x, y, x + size, y + size};
    e.batches = batches;
    return e;
}

// Grows both rectangles by pad on every side and tests for strict overlap, so two fish meet when
// the gap between them is under twice the pad; edges that only touch do not meet.
bool PaddedMeet(const ScreenRect& a, const ScreenRect& b, float pad)
{
    return a.minX - pad < b.maxX + pad && b.minX - pad < a.maxX + pad && a.minY - pad < b.maxY + pad
        && b.minY - pad < a.maxY + pad;
}

// Gives the fish's position in the draw order, or order.size() if it is absent; the permutation
// check runs first, so every fish is found.
size_t DrawPlace(const std::vector<size_t>& order, size_t fish)
{
    return static_cast<size_t>(std::find(order.begin(), order.end(), fish) - order.begin());
}

TEST(FishDrawOrderTest, FishThatMayOverlapKeepTheirOrderWhateverTheirBatches)
{
    // A fixed seed makes every run draw the same twenty random tanks.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-1.2f, 1.0f), size(0.02f, 0.5f);
    for (int round = 0; round < 20; ++round) {
        Extents extents;
        for (int i = 0; i < 150; ++i) {
            // About one entry in ten draws nothing, and the others take a random batch value from
            // 0 to 7.
            if (random() % 10 == 0)
                extents.push_back(std::nullopt);
            else
                extents.push_back(FishAt(place(random), place(random), random() % 8, size(random)));
        }
        const float pad = 0.01f;
        // The same pad goes to Order and to PaddedMeet, so the pairs the test checks are the ones
        // the ordering must treat as bound.
        const std::vector<size_t> order = FishDrawOrder::Order(extents, pad, pad);
        std::vector<size_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted.size(), extents.size());
        // The sorted order must be exactly 0 to n-1: a permutation in which fish that draw nothing
        // still take a place.
        for (size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(sorted[i], i) << "every fish drawn once";
        // Every pair in input order that meets must keep that order; with 150 fish this checks
        // 11175 pairs per round.
        for (size_t a = 0; a < extents.size(); ++a) {
            for (size_t b = a + 1; b < extents.size(); ++b) {
                if (extents[a] && extents[b] && PaddedMeet(extents[a]->rect, extents[b]->rect, pad)) {
                    ASSERT_LT(DrawPlace(order, a), DrawPlace(order, b)) << a << " before " << b;
                }
            }
        }
    }
}

TEST(FishDrawOrderTest, FreeFishGoWhereNoGatheredBatchFlushes)
{
    const unsigned plain = DrawExtent::kNone, layers = DrawExtent::kLayers, glow = DrawExtent::kGlow,
                   peel = DrawExtent::kPeel;
    const struct {
        const char* what;
        Extents extents;
        // Fish indices in the order they are to be drawn.
        std::vector<size_t> order;
    } cases[] = {
        {"layered fish apart go together, after the plain fish",
            {FishAt(-0.9f, 0, layers), FishAt(-0.7f, 0, plain), FishAt(-0.5f, 0, layers),
                FishAt(-0.3f, 0, plain), FishAt(-0.1f, 0, layers)},
            {1, 3, 0, 2, 4}},
        {"a plain fish over a layered one stays after it",
            {FishAt(0, 0, layers), FishAt(0.05f, 0.05f, plain), FishAt(0.5f, 0.5f, layers)}, {0, 2, 1}},
        {"a glowing fish over gathered glow waits for the free one",
            {FishAt(0, 0, glow), FishAt(0.05f, 0, glow), FishAt(0.5f, 0, glow)}, {0, 2, 1}},
        {"a plain fish waits until no gathered peeled fish lies under it; a free one goes first",
            {FishAt(0, 0, peel), FishAt(0.05f, 0.05f, plain), FishAt(0.5f, 0, peel), FishAt(-0.5f, 0, plain)},
            {3, 0, 2, 1}},
        {"fish that draw nothing go first and hold nobody",
            {FishAt(0, 0, plain), std::nullopt, FishAt(0.05f, 0, plain)}, {0, 1, 2}},
        {"fish that overlap in a chain keep their order",
            {FishAt(0, 0, glow), FishAt(0.05f, 0, plain), FishAt(0.1f, 0, glow), FishAt(0.15f, 0, layers)},
            {0, 1, 2, 3}},
    };
    // With no padding, only rectangles that truly overlap bind each other.
    for (const auto& c : cases)
        EXPECT_EQ(FishDrawOrder::Order(c.extents, 0.0f, 0.0f), c.order) << c.what;
}

TEST(FishDrawOrderTest, AnExtentThatIsNotANumberReachesEverywhere)
{
    // Fish 3 is free of fish 0 and 2, but not of the fish between them that may be anywhere.
    std::optional<DrawExtent> odd = FishAt(0.5f, 0.5f, DrawExtent::kGlow);
    // A NaN bound makes every comparison with it false; the expected order shows the fish is taken
    // as meeting every other, so fish 3 cannot go ahead of fish 1.
    odd->rect.maxX = std::nanf("");
    const Extents extents = {FishAt(0, 0, DrawExtent::kGlow), odd, FishAt(0.05f, 0, DrawExtent::kGlow),
        FishAt(-0.8f, -0.8f, DrawExtent::kGlow)};
    EXPECT_EQ(FishDrawOrder::Order(extents, 0.0f, 0.0f), (std::vector<size_t> {0, 1, 2, 3}));
}

TEST(FishDrawOrderTest, PaddingMakesNearFishWait)
{
    // 0.02 apart: free without padding, bound with 0.015 on each side.
    const Extents extents = {FishAt(0, 0, DrawExtent::kGlow), FishAt(0.12f, 0, DrawExtent::kGlow),
        FishAt(0.5f, 0, DrawExtent::kGlow)};
    // Fish 0 spans 0 to 0.1 and fish 1 spans 0.12 to 0.22, so without padding nothing binds them.
    EXPECT_EQ(FishDrawOrder::Order(extents, 0.0f, 0.0f), (std::vector<size_t> {0, 1, 2}));
    // Padded by 0.015, the bounds become 0.115 and 0.105 and now overlap, so fish 1 waits and the
    // free fish 2 is drawn first.
    EXPECT_EQ(FishDrawOrder::Order(extents, 0.015f, 0.015f), (std::vector<size_t> {0, 2, 1}));
}

TEST(FishDrawOrderTest, GlowIsMetLaterOnlyByAFishAfterAGlowingOneThatMeetsIt)
{
    const unsigned glow = DrawExtent::kGlow;
    const struct {
        const char* what;
        Extents extents;
        std::vector<size_t> order;
        float pad;
        bool met;
    } cases[] = {
        {"a fish over a glowing one after it", {FishAt(0, 0, glow), FishAt(0.05f, 0, 0)}, {0, 1}, 0, true},
        {"the same fish before it", {FishAt(0, 0, glow), FishAt(0.05f, 0, 0)}, {1, 0}, 0, false},
        {"a fish apart", {FishAt(0, 0, glow), FishAt(0.5f, 0, 0)}, {0, 1}, 0, false},
        {"a fish near, padded", {FishAt(0, 0, glow), FishAt(0.12f, 0, 0)}, {0, 1}, 0.02f, true},
        {"no glowing fish", {FishAt(0, 0, 0), FishAt(0.05f, 0, 0)}, {0, 1}, 0, false},
        {"a fish drawing nothing", {FishAt(0, 0, glow), std::nullopt}, {0, 1}, 0, false},
        {"another glowing fish", {FishAt(0, 0, glow), FishAt(0.05f, 0.05f, glow)}, {0, 1}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // MetLater checks whether any fish drawn after a fish with the given flag meets it under
        // the padding; in the second case the glowing fish comes last, so nothing is met.
        EXPECT_EQ(FishDrawOrder::MetLater(c.order, c.extents, glow, c.pad, c.pad), c.met);
    }
}

} // namespace
} // namespace tmtest
