// The widget framework: the growable array, the text routine, hit order, ownership, states, drags,
// and the global pointers letting go of widgets that are hidden or gone.

#include "tests/ui/toolkit/GuiFixture.h"
#include "ui/toolkit/AssignText.h"
#include "ui/toolkit/GrowableArray.h"
#include "ui/toolkit/Widget.h"
#include "ui/toolkit/WidgetContainer.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace toolkittest;

namespace {

// A widget that writes down the focus and hover notices it gets.
class NoticeWidget : public Widget {
public:
    // Each override only counts its calls, so the tests can check how many notices arrived.
    void OnKillFocus() override { ++killFocus; }
    void OnLeave() override { ++leaves; }
    void Refresh2() override { ++repaints; }
    int killFocus = 0;
    int leaves = 0;
    int repaints = 0;
};

// The rectangle is in the coordinates of whichever container later owns the widget.
void Place(Widget& w, int left, int top, int right, int bottom)
{
    w.rect = RECT {left, top, right, bottom};
}

} // namespace

TEST(GrowableArray, GrowsBySteppingAndFindsAndRemovesValues)
{
    // Capacity grows in steps of 4 unless a larger size is asked for.
    GrowableArray<int> a(4);
    EXPECT_TRUE(a.Append(7));
    EXPECT_EQ(4, a.Capacity()) << "capacity grows by the step";
    for (int v : {8, 7, 9, 10})
        a.Append(v);
    // Five elements need two steps, so capacity is 8.
    EXPECT_EQ(8, a.Capacity());
    ASSERT_EQ(5, a.Count());
    EXPECT_TRUE(a.Grow(20));
    EXPECT_EQ(20, a.Capacity()) << "a size beyond the step is taken at once";
    EXPECT_EQ(0, a[19]) << "new elements are zero";
    // Shrinks back to five elements: 7, 8, 7, 9, 10.
    a.Grow(5);

    struct Case {
        int value, start, n, expected;
    };
    // Each case is {value, start, n, expected}, where n = -1 searches to the end. For example, {7,
    // 1, 1} looks only at index 1, which holds 8, so it gives -1. {10, 0, 4} stops before index 4,
    // so it also gives -1. A start of 5 (the count) or -1 finds nothing.
    const Case cases[] = {{7, 0, -1, 0}, {7, 1, -1, 2}, {7, 1, 1, -1}, {10, 0, 5, 4}, {10, 0, 4, -1},
        {7, 5, -1, -1}, {7, -1, -1, -1}, {42, 0, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, a.IndexOf(c.value, c.start, c.n)) << c.value << " from " << c.start;

    // Only the first 7 is removed, and the rest keep their order.
    EXPECT_TRUE(a.RemoveValue(7));
    EXPECT_FALSE(a.RemoveValue(42));
    const int expected[] = {8, 7, 9, 10};
    ASSERT_EQ(4, a.Count());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], a[i]);
    // Growing to zero drops both the elements and the storage.
    a.Grow(0);
    EXPECT_EQ(0, a.Count());
    EXPECT_EQ(0, a.Capacity());
}

TEST(AssignText, KeepsLargeEnoughBuffersAndNeverWritesThroughNull)
{
    struct Case {
        const char* name;
        const char* before; // null: no buffer
        int capacity;
        const char* text;
        int expectedCapacity;
        const char* expectedText; // null: no buffer
    };
    // The returned capacity is the text length plus its NUL, or 0 for null text. A null text still
    // leaves an existing buffer in place as an empty string.
    const Case cases[] = {
        {"null text, no buffer", nullptr, 0, nullptr, 0, nullptr},
        {"null text empties a buffer", "abc", 4, nullptr, 0, ""},
        {"a new buffer of exactly the length", nullptr, 0, "fish", 5, "fish"},
        {"a shorter text keeps the buffer", "longer", 7, "ab", 3, "ab"},
        {"a longer text gets a new buffer", "ab", 3, "abcdef", 7, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char* buffer = c.before ? strdup(c.before) : nullptr;
        const int capacity = AssignText(buffer, c.capacity, c.text);
        EXPECT_EQ(c.expectedCapacity, capacity);
        if (c.expectedText) {
            ASSERT_NE(nullptr, buffer);
            EXPECT_STREQ(c.expectedText, buffer);
        } else {
            EXPECT_EQ(nullptr, buffer);
        }
        std::free(buffer);
    }
}

TEST(WidgetContainer, LastContainerAndFirstWidgetWinTheHitTest)
{
    // The child origins (10, 10) and (30, 30) turn the local rectangles below into root
    // coordinates.
    WidgetContainer root, lower, upper;
    root.Create(0, 0, 100, 100);
    lower.Create(10, 10, 50, 50);
    upper.Create(30, 30, 50, 50);
    root.AddContainer(&lower);
    root.AddContainer(&upper);
    Widget inLower, inUpper, first, second, inactive;
    Place(inLower, 20, 20, 40, 40); // lower-local: (30..50) in root coordinates
    Place(inUpper, 0, 0, 20, 20); // upper-local: (30..50)
    lower.AddWidget(&inLower);
    upper.AddWidget(&inUpper);
    Place(first, 60, 60, 90, 90);
    Place(second, 60, 60, 90, 90);
    Place(inactive, 0, 85, 10, 95);
    inactive.state = WidgetInactive;
    root.AddWidget(&first);
    root.AddWidget(&second);
    root.AddWidget(&inactive);

    // (35, 35) lies inside both inLower and inUpper.
    EXPECT_EQ(&inUpper, root.FindWidgetAt(35, 35, false)) << "the container added last is asked first";
    EXPECT_EQ(&first, root.FindWidgetAt(85, 85, false)) << "of two overlapping widgets the first added";
    EXPECT_EQ(nullptr, root.FindWidgetAt(5, 90, false)) << "inactive widgets are never hit";
    EXPECT_EQ(nullptr, root.FindWidgetAt(150, 5, false));
    // Hiding the widget in upper lets the search fall through to lower.
    inUpper.visible = 0;
    EXPECT_EQ(&inLower, root.FindWidgetAt(35, 35, false));
}

TEST(WidgetContainer, AddingNeverDuplicatesAndMovesAWidgetBetweenContainers)
{
    WidgetContainer a, b, child;
    Widget w;
    a.AddWidget(&w);
    // A second add of the same widget is ignored.
    a.AddWidget(&w);
    EXPECT_EQ(1, a.widgets.Count());
    // Adding to b takes the widget out of a.
    b.AddWidget(&w);
    EXPECT_EQ(0, a.widgets.Count());
    EXPECT_EQ(&b, w.owner);
    a.AddContainer(&child);
    b.AddContainer(&child);
    EXPECT_EQ(0, a.containers.Count());
    EXPECT_EQ(&b, child.parent);
    a.RemoveWidget(&w); // not its owner: nothing happens
    EXPECT_EQ(&b, w.owner);
}

TEST(Widget, StateChangesRepaintOnceAndHoverCanBeRefused)
{
    NoticeWidget w;
    // Setting the same state again does not repaint.
    w.SetState(WidgetHot);
    w.SetState(WidgetHot);
    EXPECT_EQ(1, w.repaints);
    NoticeWidget plain;
    plain.noHoverState = 1;
    plain.SetState(WidgetHot);
    EXPECT_EQ(WidgetNormal, plain.state);
    EXPECT_EQ(0, plain.repaints);
}

TEST(Widget, DragStepsStayInsideTheLimits)
{
    struct Case {
        // MoveTo puts the top-left at the mouse minus the grab point, clamped so the whole
        // rectangle stays in dragLimits. It returns whether the rectangle moved. For example, (52,
        // 33) - (2, 3) = (50, 30). For (500, 500), the right and bottom edges stop at 100 and 80,
        // so the top-left becomes (90, 70).
        int x, y; // mouse point; the grab point is (2, 3) inside a 10 x 10 widget
        RECT expected;
        bool moved;
    };
    const Case cases[] = {
        {42, 23, {40, 20, 50, 30}, false}, // where it is
        {52, 33, {50, 30, 60, 40}, true},
        {2, 3, {0, 0, 10, 10}, true}, // past the left and top: flush with them
        {500, 500, {90, 70, 100, 80}, true}, // past the right and bottom
    };
    for (const Case& c : cases) {
        Widget w;
        Place(w, 40, 20, 50, 30);
        w.dragLimits = RECT {0, 0, 100, 80};
        w.dragOffset = POINT {2, 3};
        EXPECT_EQ(c.moved, w.MoveTo(c.x, c.y)) << c.x << ", " << c.y;
        EXPECT_EQ(c.expected.left, w.rect.left);
        EXPECT_EQ(c.expected.top, w.rect.top);
        EXPECT_EQ(c.expected.right, w.rect.right);
        EXPECT_EQ(c.expected.bottom, w.rect.bottom);
    }
}

// The fraction measures the left edge across the travel, which is the limits' width minus the
// widget's.
TEST(Widget, DragFractionOfAWidgetThatFillsItsLimitsIsZero)
{
    Widget w;
    Place(w, 10, 0, 20, 10);
    w.dragLimits = RECT {10, 0, 20, 10};
    EXPECT_EQ(0.0f, w.DragFraction());
    // With no travel, any fraction leaves the widget at the limits' left.
    w.SetDragFraction(0.7f);
    EXPECT_EQ(10, w.rect.left);
    w.dragLimits = RECT {10, 0, 110, 10};
    // Travel is 100 - 10 = 90, so 0.5 puts the left at 10 + 45 = 55.
    w.SetDragFraction(0.5f);
    EXPECT_EQ(55, w.rect.left);
    EXPECT_FLOAT_EQ(0.5f, w.DragFraction());
    // Fractions above 1 clamp to the end of the travel: 10 + 90 = 100.
    w.SetDragFraction(7.0f);
    EXPECT_EQ(100, w.rect.left);
}

TEST(WidgetGlobals, FocusAndHotWidgetLetGoOfDetachedAndDestroyedWidgets)
{
    WidgetContainer root, panel, other;
    root.AddContainer(&panel);
    NoticeWidget box;
    panel.AddWidget(&box);
    SetFocusWidget(&box);
    g_HotWidget = &box;
    // Detaching the panel clears both global pointers for its widgets, and the focus owner gets
    // OnKillFocus.
    root.RemoveContainer(&panel);
    EXPECT_EQ(nullptr, g_FocusWidget) << "a box on a detached panel takes no keys";
    EXPECT_EQ(nullptr, g_HotWidget);
    EXPECT_EQ(1, box.killFocus);

    {
        // Destroying this widget at the end of the block removes it from its owner and clears the
        // globals that point at it.
        auto doomed = std::make_unique<NoticeWidget>();
        other.AddWidget(doomed.get());
        SetFocusWidget(doomed.get());
        SetHotWidget(doomed.get());
    }
    EXPECT_EQ(nullptr, g_FocusWidget) << "a freed widget is never the focus";
    EXPECT_EQ(nullptr, g_HotWidget);
    EXPECT_EQ(0, other.widgets.Count());

    auto container = std::make_unique<WidgetContainer>();
    NoticeWidget kept;
    container->AddWidget(&kept);
    SetFocusWidget(&kept);
    // Freeing the container resets its children's owner and drops the focus held by one of them.
    container.reset();
    EXPECT_EQ(nullptr, g_FocusWidget);
    EXPECT_EQ(nullptr, kept.owner) << "children of a freed container forget it";
}
