// The saver's screen overlays: where the help page, the logo, the corner picture and the book
// button lie at 640 x 480 and 1920 x 1080 (an over-size help page stays on screen), the book taking
// the clicks where it is drawn, the hint's veil over its three seconds, the hint label of each
// stage, and a hint started during another keeping its time.

#include "app/SaverApp.h"
#include "app/ScreenOverlayLayout.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

// The shipped pictures' sizes: help page, book (four frames), logo, corner name.
constexpr SIZE kHelp {580, 610};
constexpr SIZE kBook {64, 256};
constexpr SIZE kLogo {270, 60};
constexpr SIZE kCorner {168, 22};

void ExpectPlace(const OverlayPlace& place, float x, float y, float width, float height)
{
    EXPECT_EQ(place.x, x);
    EXPECT_EQ(place.y, y);
    EXPECT_EQ(place.width, width);
    EXPECT_EQ(place.height, height);
}

} // namespace

TEST(ScreenOverlays, PlacesThePicturesAtBothScreenSizes)
{
    const ScreenOverlayLayout small = PlaceScreenOverlays(640, 480, kHelp, kBook, kLogo, kCorner);
    ExpectPlace(small.help, 30, 0, 580, 610);
    ExpectPlace(small.logo, 0, 420, 270, 60);
    ExpectPlace(small.corner, 472, 458, 168, 22);
    ExpectPlace(small.book, 544, 384, 64, 64);

    const ScreenOverlayLayout large = PlaceScreenOverlays(1920, 1080, kHelp, kBook, kLogo, kCorner);
    ExpectPlace(large.help, 670, 235, 580, 610);
    ExpectPlace(large.logo, 0, 1020, 270, 60);
    ExpectPlace(large.corner, 1752, 1058, 168, 22);
    ExpectPlace(large.book, 1824, 984, 64, 64);
    EXPECT_GE(large.corner.y, large.book.y + large.book.height) << "below the book";

    // A help page larger than the screen starts at its corner.
    const ScreenOverlayLayout over = PlaceScreenOverlays(640, 480, SIZE {800, 700}, kBook, kLogo, kCorner);
    ExpectPlace(over.help, 0, 0, 800, 700);
    // No pictures: nothing has a size.
    const ScreenOverlayLayout none
        = PlaceScreenOverlays(640, 480, SIZE {0, 0}, SIZE {0, 0}, SIZE {0, 0}, SIZE {0, 0});
    EXPECT_EQ(none.book.width, 0);
}

TEST(ScreenOverlays, TheBookTakesTheClicksWhereItIsDrawn)
{
    const OverlayPlace book = PlaceScreenOverlays(1920, 1080, kHelp, kBook, kLogo, kCorner).book;
    struct Case {
        int x, y;
        bool on;
    } cases[] = {{1824, 984, true}, {1887, 1047, true}, {1830, 1000, true}, {1823, 1000, false},
        {1888, 1000, false}, {1900, 1000, false}, {1850, 983, false}, {1850, 1048, false}};
    for (const Case& c : cases)
        EXPECT_EQ(OnBookButton(book, c.x, c.y), c.on) << c.x << "," << c.y;
}

TEST(ScreenOverlays, TheVeilDarkensInTheFirstSecondAndClearsInTheLast)
{
    // Frames of 1/8 s from a hint's start (3 s left).
    int alpha = 0;
    float left = 3.0f;
    std::vector<int> alphas;
    for (int frame = 1; frame <= 24; ++frame) {
        left -= 0.125f;
        alpha = StepVeilAlpha(alpha, left, 0.125f);
        alphas.push_back(alpha);
    }
    EXPECT_EQ(alphas[3], 140) << "0.5 s";
    EXPECT_EQ(alphas[7], 255) << "dark within a second";
    EXPECT_EQ(alphas[11], 255) << "1.5 s";
    EXPECT_EQ(alphas[19], 80) << "2.5 s";
    EXPECT_EQ(alphas[23], 0) << "the end";
    // A step larger than the range left: full while more than a second is left, clear after.
    EXPECT_EQ(StepVeilAlpha(200, 2.5f, 1.0f), 255);
    EXPECT_EQ(StepVeilAlpha(100, 0.5f, 1.0f), 0);
}

TEST(ScreenOverlays, EachStageShowsItsOwnHintAndTheRestTheLast)
{
    const std::pair<int, int> cases[] = {{0, 6209}, {1, 6201}, {5, 6205}, {8, 6208}, {9, 6209}, {12, 6209}};
    for (const auto& [kind, label] : cases)
        EXPECT_EQ(HintLabelFor(kind), label) << kind;
}

TEST(ScreenOverlays, AHintDuringAnotherOnlyTakesTheNewStage)
{
    SaverPeers peers;
    SaverApp app(&peers);
    EXPECT_LT(app.HintTime(), 0.0f);
    app.ShowHint(3);
    EXPECT_EQ(app.HintTime(), 3.0f);
    EXPECT_EQ(app.HintKind(), 3);
    app.ShowHint(5);
    EXPECT_EQ(app.HintTime(), 3.0f) << "the three seconds do not start again";
    EXPECT_EQ(app.HintKind(), 5);
}

} // namespace tmtest
