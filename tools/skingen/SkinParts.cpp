/*
 * Paints each skin part onto a Canvas. Stateful parts give States a lambda that draws one frame
 * for a state, and States stacks the four equal frames from the top; single-frame parts draw
 * straight onto one canvas. Glass takes its colours from GlassOf(state) and is drawn by GlassBody.
 * Marks on glass take InkOf(state), and the palette supplies the glow, the ink and the deep water
 * behind opaque parts.
 */
#include "tools/skingen/SkinParts.h"

#include "tools/skingen/SkinGlass.h"

#include <cmath>

namespace skin {

Canvas MakeButton()
{
    return States(31, 27, [](Canvas& c, int s) {
        // Only the pressed frame starts its body half a pixel lower. The bottom stays at 26.5, so
        // the button looks pushed in.
        const float sink = s == Pressed ? 0.5f : 0.0f;
        // The body fills the 31-pixel width from 0.5 to 30.5, so the middle column 15, which
        // stretching repeats, lies inside the plain body.
        GlassBody(c, 0.5f, 0.5f + sink, 30.5f, 26.5f, 6.0f, GlassOf(s));
    });
}

Canvas MakeCheckBox()
{
    return States(15, 15, [](Canvas& c, int s) {
        // GlassOf returns a value, so darkening this copy leaves every other part's glass
        // unchanged.
        Glass g = GlassOf(s);
        // A box is a well: darker than a button.
        g.top = Darker(g.top, 0.35f);
        g.bottom = Darker(g.bottom, 0.2f);
        // The sheen keeps 60% of its alpha: a sheen of 0.5 becomes 0.3.
        g.sheen *= 0.6f;
        GlassBody(c, 0.5f, 0.5f, 14.5f, 14.5f, 3.5f, g);
    });
}

Canvas MakeCheck()
{
    Canvas c(15, 15);
    // One polyline: a short stroke down to the turn at (6.3, 10.6), then a long stroke up and to
    // the right.
    const std::vector<std::pair<float, float>> mark = {{3.6f, 7.8f}, {6.3f, 10.6f}, {11.6f, 4.0f}};
    // The wide, faint glow goes down first, so the 2-pixel ink stroke on the same path sits over
    // its centre.
    c.StrokeLine(mark, 3.6f, Solid(WithAlpha(palette::kGlow, 0.35f)));
    c.StrokeLine(mark, 2.0f, Solid(palette::kInk));
    return c;
}

Canvas MakeSliderTrack()
{
    return States(31, 7, [](Canvas& c, int s) {
        const Glass g = GlassOf(s);
        // A groove cut into the glass: dark inside, its upper lip in shadow and its lower lip lit.
        c.FillRoundRect(0.5f, 0.5f, 30.5f, 6.5f, 3.0f, [&](float, float y) {
            // The mix weight (y - 0.5) / 6 runs from 0 at the groove's top edge to 1 at its bottom
            // edge; y = 3.5 gives 0.5.
            return Mix(Rgba {0.0f, 0.02f, 0.04f, 0.95f}, Mix(g.bottom, g.top, 0.3f), (y - 0.5f) / 6.0f);
        });
        c.StrokeRoundRect(0.5f, 0.5f, 30.5f, 6.5f, 3.0f, 1.0f, [&](float, float y) {
            // Only the rim below the middle row (y above 3.5) takes the glass rim colour, at a
            // lower alpha when inactive. The upper half is a near-black line.
            return y > 3.5f ? WithAlpha(g.rim, s == Inactive ? 0.35f : 0.75f)
                            : Rgba {0.0f, 0.0f, 0.02f, 0.8f};
        });
        // A thread of light along the middle.
        c.StrokeLine({{4.0f, 3.5f}, {27.0f, 3.5f}}, 1.0f,
            Solid(WithAlpha(palette::kGlow, s == Inactive ? 0.15f : 0.45f)));
    });
}

Canvas MakeSliderThumb()
{
    return States(11, 17, [](Canvas& c, int s) {
        GlassBody(c, 0.5f, 0.5f, 10.5f, 16.5f, 4.0f, GlassOf(s));
        // A grip of three short lines.
        const Rgba grip = WithAlpha(InkOf(s), 0.7f);
        // Three lines two pixels apart are centred on row 8.5, the middle of the 17-pixel height.
        for (float y : {6.5f, 8.5f, 10.5f})
            c.StrokeLine({{3.5f, y}, {7.5f, y}}, 0.9f, Solid(grip));
    });
}

Canvas MakeScrollButton(bool up)
{
    return States(16, 16, [up](Canvas& c, int s) {
        // The fill runs from -1 to 17, so all 16 pixels are covered with the deep colour before
        // the glass goes on, and the frame is opaque.
        c.FillRoundRect(-1, -1, 17, 17, 0.0f, Solid(palette::kDeep));
        GlassBody(c, 1.5f, 1.5f, 14.5f, 14.5f, 3.5f, GlassOf(s));
        // When pressed, only the arrow moves one pixel down; the glass body stays where it is.
        const float dy = s == Pressed ? 1.0f : 0.0f;
        const Rgba ink = InkOf(s);
        // The up arrow has its apex at y 5 and its base at 10. The down arrow mirrors it, with its
        // apex at 11 and its base at 6.
        if (up)
            c.FillTriangle(8.0f, 5.0f + dy, 4.5f, 10.0f + dy, 11.5f, 10.0f + dy, Solid(ink));
        else
            c.FillTriangle(8.0f, 11.0f + dy, 4.5f, 6.0f + dy, 11.5f, 6.0f + dy, Solid(ink));
    });
}

Canvas MakeScrollTrack()
{
    // Opaque: the scroll bar paints its track again under the thumb without clearing it first.
    Canvas c(15, 15);
    c.FillShape([](float, float) { return -1.0f; },
        [](float x, float) {
            // The colour depends on x alone. edge is 0 at the centre column and 1 at the sides,
            // and squaring it keeps the middle light: x = 3.75 gives edge 0.5 and a weight of
            // 0.25.
            const float edge = std::fabs(x - 7.5f) / 7.5f;
            return Mix(Lighter(palette::kDeep, 0.04f), Darker(palette::kDeep, 0.45f), edge * edge);
        });
    // The line runs from -1 to 16, past both ends, so it crosses each of the 15 rows.
    c.StrokeLine({{7.5f, -1.0f}, {7.5f, 16.0f}}, 1.0f, Solid(Rgba {0.25f, 0.5f, 0.6f, 0.25f}));
    return c;
}

Canvas MakeScrollThumb()
{
    // The body is inset to 2..13 across the 15-pixel width, and its rim and corners sit at the
    // frame's ends.
    return States(15, 15, [](Canvas& c, int s) { GlassBody(c, 2.0f, 0.5f, 13.0f, 14.5f, 5.0f, GlassOf(s)); });
}

Canvas MakeCombo()
{
    return States(15, 13, [](Canvas& c, int s) {
        const float dy = s == Pressed ? 1.0f : 0.0f;
        const Rgba ink = InkOf(s);
        // The larger glow triangle goes first and the ink triangle inside it, leaving a glow edge
        // about a pixel wide. Both drop one pixel when pressed.
        c.FillTriangle(
            7.5f, 10.0f + dy, 2.0f, 3.5f + dy, 13.0f, 3.5f + dy, Solid(WithAlpha(palette::kGlow, 0.3f)));
        c.FillTriangle(7.5f, 9.0f + dy, 3.5f, 4.5f + dy, 11.5f, 4.5f + dy, Solid(ink));
    });
}

Canvas MakeNoteMark()
{
    Canvas c(14, 18);
    const Paint ink = Solid(palette::kGlow);
    // The head's right edge (4.5 + 3.6 = 8.1) passes the stem at x 7.6, so the head and the stem
    // join.
    c.FillEllipse(4.5f, 14.0f, 3.6f, 2.7f, ink);
    c.StrokeLine({{7.6f, 14.0f}, {7.6f, 2.5f}}, 1.6f, ink);
    // The flag starts at the top of the stem and bends back down to the right.
    c.StrokeLine({{7.6f, 2.5f}, {11.5f, 5.0f}, {11.0f, 8.5f}}, 1.6f, ink);
    return c;
}

Canvas MakeShownMark()
{
    Canvas c(24, 28);
    // A small glowing fish looking right.
    c.FillEllipse(12.5f, 14.0f, 9.0f, 6.0f, Solid(WithAlpha(palette::kGlow, 0.25f)));
    // The body spans x 7 to 20 (13.5 ± 6.5), so the weight (x - 7) / 13 runs from 0 at its left
    // edge to 1 at its right edge.
    c.FillEllipse(13.5f, 14.0f, 6.5f, 4.2f,
        [](float x, float) { return Mix(palette::kInk, palette::kGlow, (x - 7.0f) / 13.0f); });
    // The tail's point touches the body at x 8 and fans out to x 2.5.
    c.FillTriangle(8.0f, 14.0f, 2.5f, 9.5f, 2.5f, 18.5f, Solid(palette::kGlow));
    c.FillEllipse(16.8f, 13.0f, 1.1f, 1.1f, Solid(palette::kDeep));
    return c;
}

Canvas MakeHintBox()
{
    Canvas c(33, 33);
    Glass g = GlassOf(Normal);
    // Only the body's gradient alpha drops to 0.82; the rim and the sheen keep the normal state's
    // values.
    g.top.a = g.bottom.a = 0.82f;
    // Small corners: the box is stretched far wider than it is high.
    GlassBody(c, 0.5f, 0.5f, 32.5f, 32.5f, 4.0f, g);
    return c;
}

} // namespace skin
