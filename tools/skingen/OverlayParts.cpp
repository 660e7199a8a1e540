/*
 * Draws the skin's small vector pictures onto canvases: icon buttons, the close cross, the colour
 * wheel, the tool bar and its tooltips, cursors, the help page, the book, the logo and credits
 * art. A handful of drawing helpers (arcs, arrowheads, notes, lines, crosses, the fish) build up
 * the glyphs, and DrawGlyph turns each Glyph value into strokes centred on a point. Pictures with
 * several looks are painted once per state through States, or as separate canvases joined by
 * Stack. Angles in Arc run counter-clockwise on screen, while ArrowHead takes screen angles with y
 * pointing down.
 */
#include "tools/skingen/OverlayParts.h"

#include "app/ScreenOverlayLayout.h"
#include "tools/skingen/SkinGlass.h"
#include "tools/skingen/SkinText.h"

#include <cmath>
#include <vector>

namespace skin {

namespace {

constexpr float kPi = 3.14159265f;
using Points = std::vector<std::pair<float, float>>;

// Points along a circle's arc from angle a0 to a1 (radians, counter-clockwise on screen).
Points Arc(float cx, float cy, float r, float a0, float a1, int steps = 24)
{
    // Returns steps + 1 points, both ends included; 24 steps give 25 points.
    Points points;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(steps);
        points.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return points;
}

// A filled arrowhead at (x, y) pointing along the angle (radians, screen y down).
void ArrowHead(Canvas& c, float x, float y, float angle, float size, const Rgba& ink)
{
    // b points back from the tip and p is perpendicular to it. The base lies one size behind the
    // tip and 0.6 size to either side; at angle 0 the head points right, with its base at x -
    // size, y ± 0.6 size.
    const float bx = -std::cos(angle), by = -std::sin(angle);
    const float px = -by, py = bx;
    c.FillTriangle(x, y, x + bx * size + px * size * 0.6f, y + by * size + py * size * 0.6f,
        x + bx * size - px * size * 0.6f, y + by * size - py * size * 0.6f, Solid(ink));
}

// A music note: its head at (x, y), stem up.
void Note(Canvas& c, float x, float y, float s, const Rgba& ink)
{
    // Head ellipse 3.2 by 2.4 times s, a stem rising 10 times s from its right side, and a flag
    // running 3.3 right and 2.5 down from the stem's top.
    c.FillEllipse(x, y, 3.2f * s, 2.4f * s, Solid(ink));
    c.StrokeLine({{x + 2.7f * s, y}, {x + 2.7f * s, y - 10.0f * s}}, 1.4f * s, Solid(ink));
    c.StrokeLine({{x + 2.7f * s, y - 10.0f * s}, {x + 6.0f * s, y - 7.5f * s}}, 1.4f * s, Solid(ink));
}

void ListLines(Canvas& c, float x, float y, float w, int rows, float gap, const Rgba& ink)
{
    // rows horizontal strokes of width w, gap apart, starting at y.
    for (int i = 0; i < rows; ++i)
        c.StrokeLine({{x, y + float(i) * gap}, {x + w, y + float(i) * gap}}, 1.8f, Solid(ink));
}

void Plus(Canvas& c, float x, float y, float s, const Rgba& ink)
{
    c.StrokeLine({{x - s, y}, {x + s, y}}, 2.0f, Solid(ink));
    c.StrokeLine({{x, y - s}, {x, y + s}}, 2.0f, Solid(ink));
}

void Cross(Canvas& c, float x, float y, float s, float width, const Rgba& ink)
{
    c.StrokeLine({{x - s, y - s}, {x + s, y + s}}, width, Solid(ink));
    c.StrokeLine({{x - s, y + s}, {x + s, y - s}}, width, Solid(ink));
}

// The glyph centred at (cx, cy) in a box about 22 pixels high.
void DrawGlyph(Canvas& c, Glyph glyph, float cx, float cy, const Rgba& ink)
{
    // Every glyph is drawn around (cx, cy) within about ±12 pixels.
    switch (glyph) {
    case Glyph::KeepOne:
        DrawFish(c, cx - 1.0f, cy, 14.0f, ink);
        // A ring around the fish from 0.5 rad almost all the way round, open near the right, with
        // an arrowhead at the ring's starting point.
        c.StrokeLine(Arc(cx, cy, 10.0f, 0.5f, 2.0f * kPi - 0.2f), 1.6f, Solid(WithAlpha(ink, 0.85f)));
        ArrowHead(c, cx + 10.0f * std::cos(0.5f), cy - 10.0f * std::sin(0.5f), -kPi / 2 + 0.5f, 4.0f, ink);
        break;
    case Glyph::AllSpecies:
        DrawFish(c, cx - 5.0f, cy - 6.0f, 12.0f, ink);
        DrawFish(c, cx + 5.0f, cy, 12.0f, ink);
        DrawFish(c, cx - 5.0f, cy + 6.0f, 12.0f, ink);
        break;
    case Glyph::OwnTank:
        c.StrokeRoundRect(cx - 11.0f, cy - 8.0f, cx + 11.0f, cy + 9.0f, 3.0f, 1.5f, Solid(ink));
        c.StrokeLine({{cx - 10.0f, cy - 3.0f}, {cx + 10.0f, cy - 3.0f}}, 1.0f, Solid(WithAlpha(ink, 0.5f)));
        DrawFish(c, cx, cy + 3.0f, 11.0f, ink);
        break;
    case Glyph::ListRows:
        // Three rows 6 pixels apart, each a small square bullet and a line.
        for (int i = 0; i < 3; ++i) {
            const float y = cy - 6.0f + float(i) * 6.0f;
            c.FillRoundRect(cx - 10.0f, y - 2.0f, cx - 6.0f, y + 2.0f, 1.0f, Solid(ink));
            c.StrokeLine({{cx - 3.0f, y}, {cx + 10.0f, y}}, 1.8f, Solid(ink));
        }
        break;
    case Glyph::AddFiles:
        Note(c, cx - 5.0f, cy + 5.0f, 1.0f, ink);
        Plus(c, cx + 7.0f, cy - 4.0f, 4.0f, ink);
        break;
    case Glyph::ImportList:
        // Three lines on the right with an arrow from the left pointing into them.
        ListLines(c, cx - 2.0f, cy - 6.0f, 12.0f, 3, 6.0f, ink);
        c.StrokeLine({{cx - 12.0f, cy}, {cx - 5.0f, cy}}, 2.0f, Solid(ink));
        ArrowHead(c, cx - 3.0f, cy, 0.0f, 4.5f, ink);
        break;
    case Glyph::Delete:
        Note(c, cx - 5.0f, cy + 5.0f, 1.0f, ink);
        // A note with a minus sign; AddFiles draws the same note with a plus.
        c.StrokeLine({{cx + 3.0f, cy - 4.0f}, {cx + 11.0f, cy - 4.0f}}, 2.2f, Solid(ink));
        break;
    case Glyph::Clear:
        // Faint list lines struck through by a bold cross.
        ListLines(c, cx - 9.0f, cy - 6.0f, 18.0f, 3, 6.0f, WithAlpha(ink, 0.55f));
        Cross(c, cx, cy, 6.0f, 2.2f, ink);
        break;
    case Glyph::Repeat:
        // Upper and lower half-circle arcs, each 0.3 rad short at both ends, with an arrowhead in
        // each gap.
        c.StrokeLine(Arc(cx, cy, 8.0f, 0.3f, kPi - 0.3f), 1.8f, Solid(ink));
        c.StrokeLine(Arc(cx, cy, 8.0f, kPi + 0.3f, 2.0f * kPi - 0.3f), 1.8f, Solid(ink));
        ArrowHead(c, cx - 8.0f * std::cos(0.3f), cy - 8.0f * std::sin(0.3f), kPi / 2 + 0.3f, 4.0f, ink);
        ArrowHead(c, cx + 8.0f * std::cos(0.3f), cy + 8.0f * std::sin(0.3f), -kPi / 2 + 0.3f, 4.0f, ink);
        break;
    case Glyph::Random:
        // Two polylines crossing in the middle, both ending on the right under rightward
        // arrowheads at cx + 12.
        c.StrokeLine(
            {{cx - 11.0f, cy - 6.0f}, {cx - 4.0f, cy - 6.0f}, {cx + 4.0f, cy + 6.0f}, {cx + 8.0f, cy + 6.0f}},
            1.8f, Solid(ink));
        c.StrokeLine(
            {{cx - 11.0f, cy + 6.0f}, {cx - 4.0f, cy + 6.0f}, {cx + 4.0f, cy - 6.0f}, {cx + 8.0f, cy - 6.0f}},
            1.8f, Solid(ink));
        ArrowHead(c, cx + 12.0f, cy - 6.0f, 0.0f, 4.5f, ink);
        ArrowHead(c, cx + 12.0f, cy + 6.0f, 0.0f, 4.5f, ink);
        break;
    case Glyph::Save:
        c.StrokeRoundRect(cx - 9.0f, cy - 9.0f, cx + 9.0f, cy + 9.0f, 2.0f, 1.6f, Solid(ink));
        c.FillRoundRect(cx - 5.0f, cy - 9.0f, cx + 5.0f, cy - 3.0f, 1.0f, Solid(ink));
        c.FillRoundRect(cx - 6.0f, cy + 1.0f, cx + 6.0f, cy + 7.0f, 1.0f, Solid(WithAlpha(ink, 0.6f)));
        break;
    case Glyph::Volume:
        // A speaker (triangle and box) with two sound arcs of ±0.8 rad at radii 5 and 9; the outer
        // one is fainter.
        c.FillTriangle(cx - 9.0f, cy, cx - 2.0f, cy - 7.0f, cx - 2.0f, cy + 7.0f, Solid(ink));
        c.FillRoundRect(cx - 11.0f, cy - 3.0f, cx - 6.0f, cy + 3.0f, 1.0f, Solid(ink));
        c.StrokeLine(Arc(cx - 2.0f, cy, 5.0f, -0.8f, 0.8f, 10), 1.4f, Solid(ink));
        c.StrokeLine(Arc(cx - 2.0f, cy, 9.0f, -0.8f, 0.8f, 12), 1.4f, Solid(WithAlpha(ink, 0.7f)));
        break;
    case Glyph::Pause:
        // Two bars 5 pixels wide and 16 high with a 4-pixel gap.
        c.FillRoundRect(cx - 7.0f, cy - 8.0f, cx - 2.0f, cy + 8.0f, 1.5f, Solid(ink));
        c.FillRoundRect(cx + 2.0f, cy - 8.0f, cx + 7.0f, cy + 8.0f, 1.5f, Solid(ink));
        break;
    }
}

// The ink of an "on" look (pressed frames shown fixed, the pause button's last frame).
const Rgba kAmber {1.0f, 0.80f, 0.45f, 1.0f};

// Colour of a cursor pixel: hard edges only, since the cursor's key colour allows no blending.
Rgba CursorInk(bool pressed)
{
    // Both inks are fully opaque; pressed is cyan, unpressed near-white.
    return pressed ? Rgba {0.55f, 0.95f, 1.0f, 1.0f} : Rgba {0.96f, 0.99f, 1.0f, 1.0f};
}

void CursorArrow(Canvas& c, float x, float y, float scale, const Rgba& fill)
{
    // The outline closes on its first point.
    const Points outline = {{x, y}, {x, y + 19.0f * scale}, {x + 4.5f * scale, y + 15.0f * scale},
        {x + 8.0f * scale, y + 22.0f * scale}, {x + 11.0f * scale, y + 20.5f * scale},
        {x + 7.5f * scale, y + 14.0f * scale}, {x + 13.0f * scale, y + 13.5f * scale}, {x, y}};
    // The dark rim, then the fill inside it.
    c.FillTriangle(x, y, x, y + 19.0f * scale, x + 13.0f * scale, y + 13.5f * scale, Solid(fill));
    // The triangle and this thick line together cover the arrow's body and tail; the outline is
    // drawn last, over their edges.
    c.StrokeLine({{x + 5.5f * scale, y + 15.0f * scale}, {x + 9.5f * scale, y + 21.0f * scale}}, 3.5f * scale,
        Solid(fill));
    c.StrokeLine(outline, 1.3f, Solid(Rgba {0.02f, 0.08f, 0.12f, 1.0f}));
}

} // namespace

void DrawFish(Canvas& c, float cx, float cy, float length, const Rgba& ink)
{
    // Body radii are 0.36 and 0.22 of the length, the body shifted 0.08 forward. The tail tip lies
    // half a length behind the centre, and the eye sits near the front in palette::kDeep, so the
    // fish faces +x. For length 20: rx 7.2, ry 4.4, tail at cx - 10.
    const float rx = length * 0.36f, ry = length * 0.22f;
    c.FillEllipse(cx + length * 0.08f, cy, rx, ry, Solid(ink));
    c.FillTriangle(cx - rx + length * 0.12f, cy, cx - length * 0.5f, cy - ry * 1.1f, cx - length * 0.5f,
        cy + ry * 1.1f, Solid(ink));
    c.FillEllipse(cx + rx * 0.75f, cy - ry * 0.2f, length * 0.045f + 0.4f, length * 0.045f + 0.4f,
        Solid(palette::kDeep));
}

Canvas MakeIconButton(Glyph glyph)
{
    // The callback paints one 40 x 34 state s onto its canvas.
    return States(40, 34, [glyph](Canvas& c, int s) {
        // The pause button's Inactive state takes pressed glass and amber ink, so it reads as held
        // down.
        const bool pausedLook = glyph == Glyph::Pause && s == Inactive;
        Glass g = GlassOf(pausedLook ? Pressed : s);
        // A pressed body drops half a pixel and its glyph drops 1 pixel, so the button looks
        // pushed in.
        GlassBody(c, 0.5f, 0.5f + (s == Pressed ? 0.5f : 0.0f), 39.5f, 33.5f, 7.0f, g);
        Rgba ink = InkOf(s);
        if (s == Pressed || pausedLook)
            ink = kAmber;
        if (s == Hot)
            DrawGlyph(c, glyph, 20.0f, 17.0f, WithAlpha(palette::kGlow, 0.35f));
        DrawGlyph(c, glyph, 20.0f, 17.0f + (s == Pressed ? 1.0f : 0.0f), ink);
    });
}

Canvas MakeListOption()
{
    // A single glyph in ink on a clear 28 x 22 canvas, with no state frames.
    Canvas c(28, 22);
    DrawGlyph(c, Glyph::ListRows, 14.0f, 11.0f, palette::kInk);
    return c;
}

Canvas MakeCloseCross()
{
    return States(26, 26, [](Canvas& c, int s) {
        Glass g = GlassOf(s);
        // Hot pulls the cross's top colour 60% towards red.
        if (s == Hot)
            g.top = Mix(g.top, Rgba {0.75f, 0.30f, 0.30f, 0.9f}, 0.6f);
        c.FillEllipse(
            13.0f, 13.0f, 12.0f, 12.0f, [&](float, float y) { return Mix(g.top, g.bottom, y / 26.0f); });
        // The rim is a closed 41-point circle at radius 11.5.
        c.StrokeLine(Arc(13.0f, 13.0f, 11.5f, 0.0f, 2.0f * kPi, 40), 1.0f, Solid(g.rim));
        // Pressed moves the cross half a pixel right and down.
        const float d = s == Pressed ? 0.5f : 0.0f;
        Cross(c, 13.0f + d, 13.0f + d, 4.5f, 2.2f, InkOf(s));
    });
}

Canvas MakeColourWheel()
{
    // The wheel's widget is the picture and three pixels all round, and must end inside the
    // chooser's frame (200 x 94, the wheel at (110, 4)).
    Canvas c(80, 80);
    const float r = 40.0f;
    // Filled to r - 0.5 so the disc stays inside the 80 x 80 canvas.
    c.FillEllipse(r, r, r - 0.5f, r - 0.5f, [r](float x, float y) {
        // Flipping y makes hue rise counter-clockwise on screen, with 0° (red) to the right.
        const float dx = x - r, dy = r - y;
        // Saturation is the distance from the centre, clamped to 1: white at the centre, full
        // colour at the rim.
        const float d = std::min(std::sqrt(dx * dx + dy * dy) / r, 1.0f);
        float hue = std::atan2(dy, dx) * 180.0f / kPi;
        if (hue < 0)
            hue += 360.0f;
        // Hue sectors as the panel converts them, at full brightness.
        const float h = hue / 60.0f;
        // HSV to RGB with value 1. At hue 90° on the rim: h 1.5, sector 1, f 0.5, so q 0.5 and p
        // 0, giving (0.5, 1, 0).
        const float sector = std::floor(h), f = h - sector;
        const float s = d;
        const float p = 1.0f - s, q = 1.0f - s * f, t = 1.0f - s * (1.0f - f);
        // A tiny negative angle can round up to hue 360, giving sector 6; the % 6 maps it back to
        // red.
        switch (int(sector) % 6) {
        case 0:
            return Rgba {1, t, p, 1};
        case 1:
            return Rgba {q, 1, p, 1};
        case 2:
            return Rgba {p, 1, t, 1};
        case 3:
            return Rgba {p, q, 1, 1};
        case 4:
            return Rgba {t, p, 1, 1};
        default:
            return Rgba {1, p, q, 1};
        }
    });
    return c;
}

Canvas MakeToolBar()
{
    // Two 224 x 84 halves, unlit then lit, stacked into one picture.
    std::vector<Canvas> halves;
    for (int lit = 0; lit < 2; ++lit) {
        Canvas c(224, 84);
        Glass bar = GlassOf(Normal);
        // The bar's glass is 0.93 opaque at top and bottom.
        bar.top.a = bar.bottom.a = 0.93f;
        GlassBody(c, 1.5f, 1.5f, 222.5f, 82.5f, 14.0f, bar);
        // The band the tooltips sit on.
        c.FillRoundRect(6.0f, 65.0f, 218.0f, 80.0f, 6.0f, Solid(Rgba {0.0f, 0.04f, 0.07f, 0.45f}));
        for (int item = 0; item < 4; ++item) {
            // Four 51-pixel slots starting at x 10, centred at 35.5, 86.5, 137.5 and 188.5.
            const float left = 10.0f + 51.0f * float(item), cx = left + 25.5f, cy = 36.0f;
            if (lit) {
                Glass g = GlassOf(Hot);
                // Only the lit half puts hot glass and a glow behind every item.
                GlassBody(c, left + 2.5f, 12.5f, left + 48.5f, 61.5f, 9.0f, g);
                c.FillEllipse(cx, cy, 17.0f, 17.0f, Solid(WithAlpha(palette::kGlow, 0.18f)));
            }
            const Rgba ink = lit ? Lighter(palette::kGlow, 0.45f) : palette::kInk;
            switch (item) {
            case 0: // drop food
                // k % 3 sets x offsets of -8, 0, 8, -8 and 0 while y steps 5 pixels from cy - 10,
                // scattering the five pellets down towards the fish.
                for (int k = 0; k < 5; ++k)
                    c.FillEllipse(cx - 8.0f + float(k % 3) * 8.0f, cy - 10.0f + float(k) * 5.0f, 2.6f, 2.6f,
                        Solid(Rgba {1.0f, 0.82f, 0.50f, 1.0f}));
                DrawFish(c, cx, cy + 12.0f, 18.0f, ink);
                break;
            case 1: // free roam: a compass
                c.StrokeLine(Arc(cx, cy, 13.0f, 0.0f, 2.0f * kPi, 48), 1.8f, Solid(ink));
                c.FillTriangle(cx, cy - 10.0f, cx - 4.0f, cy, cx + 4.0f, cy, Solid(ink));
                c.FillTriangle(cx, cy + 10.0f, cx - 4.0f, cy, cx + 4.0f, cy, Solid(WithAlpha(ink, 0.45f)));
                break;
            case 2: // settings: sliders
                for (int k = 0; k < 3; ++k) {
                    const float y = cy - 9.0f + float(k) * 9.0f;
                    c.StrokeLine({{cx - 13.0f, y}, {cx + 13.0f, y}}, 1.6f, Solid(WithAlpha(ink, 0.7f)));
                    // Each slider's knob sits at a different offset: -5, 6 and -1.
                    const float knob = cx + (k == 0 ? -5.0f : k == 1 ? 6.0f : -1.0f);
                    c.FillRoundRect(knob - 3.0f, y - 4.0f, knob + 3.0f, y + 4.0f, 1.5f, Solid(ink));
                }
                break;
            default: // close: the power sign
                // The ring spans 2π minus 1.2 rad, leaving a gap centred straight up that the
                // vertical stroke passes through.
                c.StrokeLine(Arc(cx, cy + 1.0f, 11.0f, kPi / 2 + 0.6f, kPi / 2 + 2.0f * kPi - 0.6f, 40), 2.2f,
                    Solid(ink));
                c.StrokeLine({{cx, cy - 13.0f}, {cx, cy - 1.0f}}, 2.4f, Solid(ink));
                break;
            }
        }
        halves.push_back(c);
    }
    return Stack(halves);
}

Canvas MakeTooltips()
{
    // Four 16-pixel rows in the tool bar's item order.
    Canvas c(51, 64);
    const char* names[4] = {"Food", "Roam", "Settings", "Close"};
    for (int row = 0; row < 4; ++row) {
        // The dark copy one pixel right and down is drawn first, as a shadow under the text.
        DrawText(
            c, names[row], 1, row * 16 + 1, 51, 16, 11, true, Rgba {0.0f, 0.03f, 0.06f, 0.9f}, Align::Centre);
        DrawText(c, names[row], 0, row * 16, 51, 16, 11, true, palette::kInk, Align::Centre);
    }
    return c;
}

// Two 32 x 32 frames, unpressed then pressed, stacked; n picks the shape.
Canvas MakeCursor(int n)
{
    std::vector<Canvas> frames;
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas c(32, 32);
        const Rgba fill = CursorInk(pressed != 0);
        switch (n) {
        case 0:
            CursorArrow(c, 1.0f, 1.0f, 1.0f, fill);
            break;
        case 1: // food: a small arrow with pellets below it
            CursorArrow(c, 1.0f, 1.0f, 0.75f, fill);
            for (int k = 0; k < 3; ++k) {
                const float x = 15.0f + float(k) * 5.0f,
                            y = 17.0f + float(k % 2) * 6.0f + (pressed ? 3.0f : 0.0f);
                c.FillEllipse(x, y, 3.0f, 3.0f, Solid(Rgba {0.02f, 0.08f, 0.12f, 1.0f}));
                c.FillEllipse(x, y, 2.0f, 2.0f, Solid(Rgba {1.0f, 0.80f, 0.45f, 1.0f}));
            }
            break;
        case 2: // spare: an arrow with a small fish
            CursorArrow(c, 1.0f, 1.0f, 0.75f, fill);
            // The dark fish at length 16 under the filled one at 13 leaves a dark outline around
            // it.
            DrawFish(c, 21.0f, 22.0f, 16.0f, Rgba {0.02f, 0.08f, 0.12f, 1.0f});
            DrawFish(c, 21.0f, 22.0f, 13.0f, fill);
            break;
        default: { // free roam: a sight centred on its hot spot (16, 16)
            const Rgba inks[2] = {Rgba {0.02f, 0.08f, 0.12f, 1.0f}, fill};
            // A thick dark pass, then a thin fill pass over it, gives every stroke a hard dark
            // rim.
            for (int pass = 0; pass < 2; ++pass) {
                const Rgba& ink = inks[pass];
                const float w = pass == 0 ? 3.6f : 1.6f;
                c.StrokeLine(Arc(16.0f, 16.0f, 9.0f, 0.0f, 2.0f * kPi, 40), w, Solid(ink));
                // Four ticks from radius 5 to 14, pointing right, up, left and down.
                for (float a : {0.0f, kPi / 2, kPi, 3 * kPi / 2})
                    c.StrokeLine({{16.0f + 5.0f * std::cos(a), 16.0f - 5.0f * std::sin(a)},
                                     {16.0f + 14.0f * std::cos(a), 16.0f - 14.0f * std::sin(a)}},
                        w, Solid(ink));
            }
            if (pressed)
                c.FillEllipse(16.0f, 16.0f, 2.5f, 2.5f, Solid(fill));
            break;
        }
        }
        frames.push_back(c);
    }
    return Stack(frames);
}

Canvas MakeHelpPage()
{
    const int w = 580, h = 610;
    Canvas c(w, h);
    // Nearly opaque (0.97) pale panel shading slightly darker towards the bottom.
    const Rgba top {0.90f, 0.97f, 0.97f, 0.97f}, bottom {0.78f, 0.91f, 0.92f, 0.97f};
    c.FillRoundRect(0.5f, 0.5f, float(w) - 0.5f, float(h) - 0.5f, 26.0f,
        [&](float, float y) { return Mix(top, bottom, y / float(h)); });
    c.StrokeRoundRect(
        0.5f, 0.5f, float(w) - 0.5f, float(h) - 0.5f, 26.0f, 3.0f, Solid(Rgba {0.16f, 0.42f, 0.48f, 1.0f}));
    c.StrokeRoundRect(5.5f, 5.5f, float(w) - 5.5f, float(h) - 5.5f, 21.0f, 1.0f, Solid(Rgba {1, 1, 1, 0.8f}));
    // A band behind each heading, and a small fish before each line under one.
    for (const HelpLine& line : kHelpLines) {
        // Each heading gets a band 42 pixels tall starting 1 pixel above its y; every other line
        // gets a fish at x 56, 14 pixels below its y.
        const float y = float(line.y);
        if (line.heading)
            c.FillRoundRect(16.0f, y - 1.0f, float(w) - 16.0f, y + 41.0f, 12.0f,
                Solid(Rgba {0.55f, 0.80f, 0.82f, 0.55f}));
        else
            DrawFish(c, 56.0f, y + 14.0f, 18.0f, Rgba {0.18f, 0.48f, 0.52f, 1.0f});
    }
    return c;
}

Canvas MakeBook()
{
    std::vector<Canvas> frames;
    // Frames: 0 closed, 1 closed and hovered, 2 open, 3 open and hovered.
    for (int f = 0; f < 4; ++f) {
        Canvas c(64, 64);
        const bool open = f >= 2, hovered = f % 2 == 1;
        if (hovered)
            c.FillEllipse(32.0f, 33.0f, 30.0f, 26.0f, Solid(WithAlpha(palette::kGlow, 0.22f)));
        const Rgba cover {0.10f, 0.36f, 0.44f, 1.0f}, page {0.93f, 0.97f, 0.95f, 1.0f};
        const Rgba rim = hovered ? Lighter(palette::kRim, 0.4f) : palette::kRim;
        if (!open) {
            // The closed book is a cover with a strip of page along its right edge, a spine line
            // at x 19 and a fish on the front.
            c.FillRoundRect(14.0f, 12.0f, 50.0f, 54.0f, 4.0f, Solid(cover));
            c.FillRoundRect(46.0f, 14.0f, 50.0f, 52.0f, 1.0f, Solid(page));
            c.StrokeRoundRect(14.0f, 12.0f, 50.0f, 54.0f, 4.0f, 1.2f, Solid(rim));
            c.StrokeLine({{19.0f, 13.0f}, {19.0f, 53.0f}}, 1.2f, Solid(WithAlpha(rim, 0.7f)));
            DrawFish(c, 33.0f, 33.0f, 18.0f, hovered ? Lighter(palette::kGlow, 0.3f) : palette::kInk);
        } else {
            // When open, the cover shows as a triangle behind the left page; the right page is
            // slightly darker and the fold sits at x 32.
            c.FillTriangle(32.0f, 20.0f, 6.0f, 14.0f, 6.0f, 50.0f, Solid(cover));
            c.FillRoundRect(6.0f, 14.0f, 32.0f, 52.0f, 2.0f, Solid(page));
            c.FillRoundRect(32.0f, 14.0f, 58.0f, 52.0f, 2.0f, Solid(Darker(page, 0.05f)));
            c.StrokeRoundRect(5.0f, 13.0f, 59.0f, 53.0f, 3.0f, 1.2f, Solid(rim));
            c.StrokeLine({{32.0f, 14.0f}, {32.0f, 52.0f}}, 1.2f, Solid(Darker(page, 0.35f)));
            // Four text lines on each page, 7 pixels apart.
            for (int k = 0; k < 4; ++k) {
                const float y = 22.0f + float(k) * 7.0f;
                c.StrokeLine({{10.0f, y}, {28.0f, y}}, 1.2f, Solid(Rgba {0.35f, 0.50f, 0.52f, 1.0f}));
                c.StrokeLine({{36.0f, y}, {54.0f, y}}, 1.2f, Solid(Rgba {0.35f, 0.50f, 0.52f, 1.0f}));
            }
        }
        frames.push_back(c);
    }
    return Stack(frames);
}

Canvas MakeLogo()
{
    Canvas c(270, 60);
    // A 25-pixel round badge, shading down over the canvas height.
    c.FillEllipse(30.0f, 30.0f, 25.0f, 25.0f, [](float, float y) {
        return Mix(Rgba {0.20f, 0.55f, 0.66f, 0.85f}, Rgba {0.03f, 0.16f, 0.26f, 0.85f}, y / 60.0f);
    });
    c.StrokeLine(Arc(30.0f, 30.0f, 24.5f, 0.0f, 2.0f * kPi, 60), 1.2f, Solid(palette::kRim));
    DrawFish(c, 31.0f, 30.0f, 30.0f, palette::kInk);
    // The shadow copy goes first, one pixel right and down, then the ink copy over it.
    DrawText(c, "Brinewave Tidemere", 62, 9, 206, 26, 20, true, Rgba {0.0f, 0.05f, 0.08f, 0.7f}, Align::Left);
    DrawText(c, "Brinewave Tidemere", 61, 8, 206, 26, 20, true, palette::kInk, Align::Left);
    DrawText(c, "a living aquarium", 62, 32, 186, 20, 13, false, Lighter(palette::kRim, 0.2f), Align::Left);
    return c;
}

Canvas MakeCornerName()
{
    Canvas c(168, 22);
    // Right-aligned, with a one-pixel shadow drawn first.
    DrawText(c, "brinewave tidemere", 1, 1, 164, 22, 13, true, Rgba {0.0f, 0.04f, 0.06f, 0.7f}, Align::Right);
    DrawText(c, "brinewave tidemere", 0, 0, 164, 22, 13, true, Lighter(palette::kRim, 0.3f), Align::Right);
    return c;
}

Canvas MakeCreditsPicture()
{
    Canvas c(118, 96);
    // Two soft glow ellipses, the inner one slightly stronger.
    c.FillEllipse(59.0f, 50.0f, 52.0f, 40.0f, Solid(WithAlpha(palette::kGlow, 0.10f)));
    c.FillEllipse(59.0f, 50.0f, 38.0f, 28.0f, Solid(WithAlpha(palette::kGlow, 0.12f)));
    DrawFish(c, 56.0f, 52.0f, 74.0f, Rgba {0.30f, 0.85f, 0.95f, 1.0f});
    // A smaller translucent pale fish over the bright one adds a highlight.
    DrawFish(c, 56.0f, 52.0f, 60.0f, Rgba {0.75f, 0.97f, 1.0f, 0.35f});
    for (int k = 0; k < 4; ++k) {
        // Four rising bubbles, radii 2 to 5, each 3 pixels further right and 9 higher than the one
        // before.
        const float r = 2.0f + float(k);
        c.StrokeLine(Arc(92.0f + float(k) * 3.0f, 36.0f - float(k) * 9.0f, r, 0.0f, 2.0f * kPi, 20), 1.0f,
            Solid(Rgba {0.7f, 0.95f, 1.0f, 0.8f}));
    }
    return c;
}

} // namespace skin
