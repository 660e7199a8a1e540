/*
 * Turns a layout record into the GUI's pictures and shape data. PaintLayout sizes a canvas from
 * the panel and every non-empty tab and tool-button rectangle, rejecting layouts over 640 x 480.
 * It then paints tab plates, plates for buttons above the body, the body glass, the panel's well
 * and glass under text buttons, with each layer's draw order deciding what covers what. It copies
 * the well into a panel-sized picture and adds a ring of three arrows with fish. The encoders read
 * the LayoutPictures that PaintLayout filled: two BMPs and a region cache built from runs of
 * covered pixels, merging equal rows.
 */
#include "tools/skingen/LayoutPictures.h"

#include "tools/packtool/LittleEndian.h"
#include "tools/skingen/OverlayParts.h"
#include "tools/skingen/SkinGlass.h"
#include "ui/app/GuiConfig.h"
#include "ui/app/LayoutRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace skin {

namespace {

using packtool::PutU32;

constexpr float kPi = 3.14159265f;
constexpr int kMargin = 20;

// Scales each 0..255 channel to 0..1 and makes the colour opaque.
Rgba FromColorref(COLORREF c)
{
    return Rgba {
        float(GetRValue(c)) / 255.0f, float(GetGValue(c)) / 255.0f, float(GetBValue(c)) / 255.0f, 1.0f};
}

// A zero-filled RECT counts as empty, as does any rectangle with zero or negative width or height.
bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

const Rgba kBodyTop {0.09f, 0.27f, 0.34f, 1.0f};
const Rgba kBodyBottom {0.025f, 0.10f, 0.15f, 1.0f};
const Rgba kWell {0.022f, 0.092f, 0.130f, 1.0f};

// Whether a pixel of the layout picture lies inside the shape (as the file gives it).
bool Inside(const Canvas& c, int x, int y)
{
    // Antialiased edge pixels count as inside from half coverage up.
    return c.At(x, y).a >= 0.5f;
}

} // namespace

bool PaintLayout(const std::string& layoutName, LayoutPictures* pictures, std::string* error)
{
    GuiConfig config;
    LayoutRecord record(config);
    if (!record.Load(layoutName.c_str())) {
        *error = "cannot read the layout text " + layoutName + ".txt";
        return false;
    }
    // The panel's margin on the right, the bottom row's below it.
    int width = record.panel.right + kMargin, height = record.panel.bottom;
    // Each used tab or button can widen the canvas to 8 past its right edge and deepen it to its
    // bottom; for example, a panel ending at x 500 gives width 520, and a tab ending at 530 raises
    // that to 538.
    for (int i = 0; i < LayoutRecord::kMaxRow; ++i)
        for (const RECT& r : {record.tabs[i], record.toolButtons[i]})
            if (!Empty(r)) {
                width = std::max(width, int(r.right) + 8);
                height = std::max(height, int(r.bottom));
            }
    // Leaves 8 pixels below the lowest element.
    height += 8;
    // An empty panel or an oversize canvas is refused before any painting.
    if (Empty(record.panel) || width > 640 || height > 480) {
        *error = "the layout needs a panel and must fit 640 x 480";
        return false;
    }
    // Stored for EncodeLayoutBmp.
    pictures->key = FromColorref(record.keyColour);

    Canvas c(width, height);
    // The tabs' plates rise from the body's top edge; the body holds the panel and the buttons.
    int tabTop = record.panel.top - 20;
    for (const RECT& r : record.tabs)
        if (!Empty(r))
            tabTop = std::min(tabTop, int(r.top));
    // The body starts 20 pixels above the panel.
    const float bodyTop = float(record.panel.top) - 20.0f;
    const auto body
        = [&](float, float y) { return Mix(kBodyTop, kBodyBottom, (y - bodyTop) / float(height)); };
    for (const RECT& r : record.tabs)
        if (!Empty(r)) {
            // Tab plates are painted before the body and reach 14 pixels below its top edge, so
            // the body drawn afterwards hides their lower ends.
            c.FillRoundRect(float(r.left) + 0.5f, float(r.top), float(r.right) - 0.5f, bodyTop + 14.0f, 10.0f,
                [&](float, float y) {
                    // The tab is lighter at its top and fades to the body colour over 30 pixels.
                    return Mix(Lighter(kBodyTop, 0.08f), kBodyTop, (y - float(r.top)) / 30.0f);
                });
            c.StrokeRoundRect(float(r.left) + 0.5f, float(r.top), float(r.right) - 0.5f, bodyTop + 14.0f,
                10.0f, 1.2f, Solid(WithAlpha(palette::kRim, 0.55f)));
        }
    for (int i = 0; i < LayoutRecord::kMaxRow; ++i) {
        const RECT& r = record.toolButtons[i];
        // Only buttons that start above the body's top edge get a plate of their own.
        if (Empty(r) || r.top >= int(bodyTop))
            continue;
        // A button above the body (the close cross) sits on a rounded plate of its own.
        const float cx = float(r.left + r.right) / 2.0f;
        // The plate is 36 pixels wide, centred on the button, and starts 2 pixels above it.
        c.FillRoundRect(cx - 18.0f, float(r.top) - 2.0f, cx + 18.0f, bodyTop + 14.0f, 16.0f,
            Solid(Lighter(kBodyTop, 0.05f)));
        c.StrokeRoundRect(cx - 18.0f, float(r.top) - 2.0f, cx + 18.0f, bodyTop + 14.0f, 16.0f, 1.2f,
            Solid(WithAlpha(palette::kRim, 0.55f)));
    }
    // Inset 4 pixels from the canvas edges, with a corner radius of 22.
    c.FillRoundRect(4.0f, bodyTop, float(width) - 4.0f, float(height) - 4.0f, 22.0f, body);
    c.StrokeRoundRect(4.0f, bodyTop, float(width) - 4.0f, float(height) - 4.0f, 22.0f, 1.6f,
        Solid(WithAlpha(palette::kRim, 0.8f)));
    c.StrokeRoundRect(6.0f, bodyTop + 2.0f, float(width) - 6.0f, float(height) - 6.0f, 20.0f, 1.0f,
        Solid(Rgba {1.0f, 1.0f, 1.0f, 0.10f}));
    // A sheen over the upper body.
    c.FillRoundRect(10.0f, bodyTop + 4.0f, float(width) - 10.0f, bodyTop + 16.0f, 8.0f, [&](float, float y) {
        // Alpha fades from 0.10 at bodyTop + 4 to 0 at bodyTop + 16.
        return Rgba {1.0f, 1.0f, 1.0f, 0.10f * (1.0f - (y - bodyTop - 4.0f) / 12.0f)};
    });

    // The panel's well: darker glass with a lit lower rim.
    const RECT& p = record.panel;
    // The well extends 8 pixels beyond the panel on every side.
    c.FillRoundRect(float(p.left) - 8.0f, float(p.top) - 8.0f, float(p.right) + 8.0f, float(p.bottom) + 8.0f,
        12.0f, [&](float x, float y) {
            // A soft light falls in from the upper left.
            const float dx = (x - float(p.left)) / 300.0f, dy = (y - float(p.top)) / 160.0f;
            // Distance is measured in a 300 x 160 ellipse from the panel's top-left corner: 1
            // there, 0 at the ellipse's edge and beyond; squaring softens the falloff.
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const float light = fall * fall;
            // The well darkens towards kBodyBottom by up to 0.35 at the panel's bottom.
            return Mix(Mix(kWell, Lighter(kWell, 0.05f), light), kBodyBottom,
                0.35f * (y - float(p.top)) / float(p.bottom - p.top));
        });
    c.StrokeRoundRect(float(p.left) - 8.0f, float(p.top) - 8.0f, float(p.right) + 8.0f,
        float(p.bottom) + 8.0f, 12.0f, 1.0f, [&](float, float y) {
            // The lower half of the rim is lit and the upper half is a dark shadow.
            return y > float(p.top + p.bottom) / 2.0f ? WithAlpha(palette::kRim, 0.45f)
                                                      : Rgba {0, 0, 0, 0.6f};
        });

    // Text-only buttons below the panel stand on a glass plate; the name stays plain.
    for (int i = 0; i < LayoutRecord::kMaxRow; ++i) {
        const RECT& r = record.toolButtons[i];
        // Skips unused slots, buttons that start above the panel's bottom, and slot 0.
        if (Empty(r) || r.top < p.bottom || i == 0)
            continue;
        // The button's text starts at its left edge: the plate reaches a little beyond it.
        GlassBody(c, float(r.left) - 13.5f, float(r.top) + 0.5f, float(r.right) + 3.5f,
            float(r.bottom) - 0.5f, 8.0f, GlassOf(Normal));
    }
    pictures->layout = c;

    // The panel's picture during the automatic cycle: the well as it lies there, and a ring of fish
    // taking turns at the right.
    const int pw = int(p.right - p.left), ph = int(p.bottom - p.top);
    // The panel picture is exactly the panel's size; its pixels come from the painted layout.
    Canvas epic(pw, ph);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            epic.Blend(x, y, WithAlpha(c.At(int(p.left) + x, int(p.top) + y), 1.0f), 1.0f);
    // The ring's centre sits 110 pixels from the right and 92 down, with radius 64.
    const float cx = float(pw) - 110.0f, cy = 92.0f, ring = 64.0f;
    epic.FillEllipse(cx, cy, ring + 26.0f, ring + 26.0f, Solid(WithAlpha(palette::kGlow, 0.05f)));
    for (int k = 0; k < 3; ++k) {
        // Each arc covers its 120° sector minus 0.35 rad at each end, leaving 0.7 rad gaps; the
        // fish at a0 - 0.35 sits at the sector's start, the middle of a gap.
        const float a0 = float(k) * 2.0f * kPi / 3.0f + 0.35f, a1 = a0 + 2.0f * kPi / 3.0f - 0.7f;
        std::vector<std::pair<float, float>> arc;
        for (int i = 0; i <= 24; ++i) {
            const float a = a0 + (a1 - a0) * float(i) / 24.0f;
            // Subtracting the sine makes angles run counter-clockwise on a screen whose y grows
            // downward.
            arc.push_back({cx + ring * std::cos(a), cy - ring * std::sin(a)});
        }
        epic.StrokeLine(arc, 2.0f, Solid(WithAlpha(palette::kRim, 0.55f)));
        const float ax = arc.back().first, ay = arc.back().second;
        // (-sin a1, -cos a1) is the on-screen direction of increasing angle at the arc's end, so
        // the triangle's tip lies 7 pixels ahead along the arc, with its base 5 pixels to either
        // side.
        const float tx = -std::sin(a1), ty = -std::cos(a1);
        epic.FillTriangle(ax + tx * 7.0f, ay + ty * 7.0f, ax - ty * 5.0f, ay + tx * 5.0f, ax + ty * 5.0f,
            ay - tx * 5.0f, Solid(WithAlpha(palette::kRim, 0.75f)));
        const float fa = a0 - 0.35f;
        // Fish lengths are 26, 32 and 38, and their ink moves 0, 0.4 and 0.8 of the way from ink
        // to glow.
        DrawFish(epic, cx + ring * std::cos(fa), cy - ring * std::sin(fa), 26.0f + 6.0f * float(k),
            WithAlpha(Mix(palette::kInk, palette::kGlow, 0.4f * float(k)), 0.85f));
    }
    // A large faint fish in the ring's centre.
    DrawFish(epic, cx, cy, 46.0f, WithAlpha(palette::kGlow, 0.25f));
    pictures->epicMode = epic;
    return true;
}

std::string EncodeLayoutBmp(const LayoutPictures& pictures)
{
    return pictures.layout.EncodeKeyedBmp(kBodyBottom, pictures.key);
}

std::string EncodeEpicModeBmp(const LayoutPictures& pictures)
{
    return pictures.epicMode.EncodeBmp(kWell);
}

std::string EncodeRegionCache(const LayoutPictures& pictures)
{
    const Canvas& c = pictures.layout;
    std::vector<RECT> rects;
    std::vector<std::pair<int, int>> band, previous;
    size_t bandStart = 0;
    // Each row becomes a list of half-open runs [x0, x) of inside pixels.
    for (int y = 0; y < c.Height(); ++y) {
        band.clear();
        for (int x = 0; x < c.Width();) {
            if (!Inside(c, x, y)) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < c.Width() && Inside(c, x, y))
                ++x;
            band.push_back({x0, x});
        }
        // A row identical to the previous non-empty one lengthens that band's rectangles instead
        // of adding new ones; if rows 10 to 12 match, the rectangles made at row 10 end with
        // bottom 13.
        if (y > 0 && band == previous && !band.empty()) {
            for (size_t i = bandStart; i < rects.size(); ++i)
                rects[i].bottom = y + 1;
            continue;
        }
        // An empty row also passes through here, adding nothing and setting previous to empty, so
        // the next covered row always starts a new band.
        bandStart = rects.size();
        for (const auto& run : band)
            rects.push_back(RECT {run.first, y, run.second, y + 1});
        previous = band;
    }
    // The bound starts inverted so the first rectangle sets it; with no rectangles it stays
    // (width, height, 0, 0).
    RECT bound {c.Width(), c.Height(), 0, 0};
    for (const RECT& r : rects) {
        bound.left = std::min(bound.left, r.left);
        bound.top = std::min(bound.top, r.top);
        bound.right = std::max(bound.right, r.right);
        bound.bottom = std::max(bound.bottom, r.bottom);
    }
    const uint32_t count = uint32_t(rects.size());
    std::string out;
    // The first word counts the bytes after itself: 32 header bytes, 16 per rectangle and 36
    // trailing zeros. The header that follows is laid out like Win32's RGNDATAHEADER: its size 32,
    // type 1 for rectangles, the count, the rectangle bytes and the bound.
    PutU32(out, 32 + 16 * count + 36);
    PutU32(out, 32);
    PutU32(out, 1);
    PutU32(out, count);
    PutU32(out, 16 * count);
    for (LONG v : {bound.left, bound.top, bound.right, bound.bottom})
        PutU32(out, uint32_t(v));
    // Rectangles go out in row order, each as left, top, right, bottom.
    for (const RECT& r : rects)
        for (LONG v : {r.left, r.top, r.right, r.bottom})
            PutU32(out, uint32_t(v));
    out.append(36, '\0');
    return out;
}

} // namespace skin
