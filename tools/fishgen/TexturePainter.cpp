/*
 * Paints a species' textures into one atlas. A buffer of texels, each holding colour, relief
 * height and a glow amount per lightmap, is filled cell by cell: the body from its surface
 * geometry, then the fins and the eye. Paint then turns that buffer into the diffuse picture, a
 * normal map built from the heights, and up to three half-size lightmaps. Spot positions come from
 * a seeded Random and are drawn once in PrepareSpots, which must run before any painting. Each
 * PaintTextures call starts a fresh Painter, so a given species always gets the same textures.
 */
#include "tools/fishgen/TexturePainter.h"

#include "tools/fishgen/Atlas.h"
#include "tools/fishgen/BodyGeometry.h"
#include "tools/fishgen/Random.h"
#include "tools/scenerygen/Noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fishgen {

namespace {

// Used as the repeat period passed to every noise lookup below.
constexpr int kNoisePeriod = 4096;

// What the painter knows about one texel of the body.
struct BodyPoint {
    float s = 0.0f; // along the body, 0 snout .. 1 tail root
    float h = 0.0f; // height share, 0 belly .. 1 back
    float along = 0.0f, around = 0.0f; // surface distances from the snout and from the dorsal line
    Vec3 p; // position on the right side
};

// A painted texel: colour, height for the relief and glow per lightmap.
struct Texel {
    Rgba colour;
    float height = 0.0f;
    float glow[3] = {0.0f, 0.0f, 0.0f};
    Rgba glowColour[3];
};

// The result is 1 inside half - edge, 0 beyond half + edge, and smooth in between. For example,
// Soft(d, 0.5, 0.1) is 1 for d = 0.3 and 0 for d = 0.7.
float Soft(float distance, float half, float edge)
{
    return 1.0f - SmoothStep(half - edge, half + edge, distance);
}

// Blends colour over the texel by amount * colour.a but keeps the texel's own alpha, so markings
// never change fin translucency. Each glow bit keeps the largest amount laid so far, together with
// the colour of the layer that set it.
void Lay(Texel& t, const Rgba& colour, float amount, int glow)
{
    amount = Clamp01(amount);
    if (amount <= 0.0f)
        return;
    t.colour = Mix(t.colour, Rgba {colour.r, colour.g, colour.b, t.colour.a}, amount * colour.a);
    for (int bit = 0; bit < 3; ++bit) {
        if (glow & (1 << bit)) {
            if (amount > t.glow[bit])
                t.glowColour[bit] = colour;
            t.glow[bit] = std::max(t.glow[bit], amount);
        }
    }
}

// On the body, along and around are surface distances and radius is in the same units. Fin spots
// use cell fractions instead: along runs across the fin, around from its base.
struct Spot {
    float along, around, radius;
};

class Painter {
public:
    explicit Painter(const Species& species)
        : m_sp(species), m_g(species), m_b(m_g.BodyLength()), m_random(species.seed ^ 0x5EEDF15Bull)
    {
        // The eye centre is placed on the body surface at eyeS, at the angle that matches height
        // share eyeH. The socket darkening in BodyTexel is centred on it.
        m_eye = m_g.Point(m_sp.eyeS, m_g.AngleAtHeight(m_sp.eyeS, m_sp.eyeH), 1.0f);
    }

    FishTextures Paint();

private:
    // A cross-section at one s, sampled from angle 0 to pi. Share maps each sample angle to the
    // fraction of surface arc covered so far, so texel rows can be spaced evenly along the
    // surface.
    struct Column {
        float s = 0.0f;
        float arc = 0.0f;
        std::vector<float> share; // arc share at each sample angle
        std::vector<float> angle;
    };
    Column MakeColumn(float s) const;
    BodyPoint PointAt(const Column& column, float share) const;
    float AroundAt(float s, float h) const;

    void PaintBody(std::vector<Texel>& texels, int width, int rows);
    Texel BodyTexel(const BodyPoint& q);
    void Markings(Texel& t, const BodyPoint& q);
    // median: the dorsal or anal fin whose texels continue the body's bars, or null.
    void PaintFin(std::vector<Texel>& texels, int width, const AtlasCell& cell, int rays, bool tail,
        bool fleshy, const MedianFin* median = nullptr);
    void PaintEye(std::vector<Texel>& texels, int width, const AtlasCell& cell);
    void PrepareSpots();

    const Species& m_sp;
    BodyGeometry m_g;
    float m_b;
    Random m_random;
    std::vector<std::vector<Spot>> m_spots; // per marking
    std::vector<Spot> m_finSpots;
    Vec3 m_eye;
};

// Walks 64 steps around the half section and sums the chord lengths. The running sums are then
// divided by the total, so share rises from 0 to 1. A section with near-zero arc gets all shares
// 0.
Painter::Column Painter::MakeColumn(float s) const
{
    Column c;
    c.s = s;
    const int samples = 64;
    float run = 0.0f;
    Vec3 previous = m_g.Point(s, 0.0f, 1.0f);
    c.angle.push_back(0.0f);
    c.share.push_back(0.0f);
    for (int i = 1; i <= samples; ++i) {
        const float a = kPi * static_cast<float>(i) / samples;
        const Vec3 p = m_g.Point(s, a, 1.0f);
        run += Length(p - previous);
        previous = p;
        c.angle.push_back(a);
        c.share.push_back(run);
    }
    c.arc = run;
    for (float& v : c.share)
        v = run > 1e-6f ? v / run : 0.0f;
    return c;
}

// Finds the first sample whose share reaches the request and interpolates the angle between it and
// the sample before. For example, share 0.5 on a column with arc 2.0 gives a point 1.0 of surface
// away from the dorsal line.
BodyPoint Painter::PointAt(const Column& c, float share) const
{
    size_t i = 1;
    while (i + 1 < c.share.size() && c.share[i] < share)
        ++i;
    const float span = c.share[i] - c.share[i - 1];
    const float t = span > 1e-6f ? Clamp01((share - c.share[i - 1]) / span) : 0.0f;
    const float a = Lerp(c.angle[i - 1], c.angle[i], t);
    BodyPoint q;
    q.s = c.s;
    q.p = m_g.Point(c.s, a, 1.0f);
    q.h = m_g.HeightShare(c.s, q.p.y);
    q.along = c.s * m_b;
    q.around = share * c.arc;
    return q;
}

// Converts a height share at s into an arc distance from the dorsal line. Spots can then be
// compared with texels in the same units. It builds a whole column on each call.
float Painter::AroundAt(float s, float h) const
{
    const Column c = MakeColumn(std::clamp(s, 0.0f, 1.0f));
    const float a = m_g.AngleAtHeight(c.s, h);
    return m_g.ArcShare(c.s, a) * c.arc;
}

// Pushes one vector per marking, left empty for kinds without spots. This keeps m_spots[k] paired
// with marks[k] in Markings. The order of Random calls fixes every position, so reordering these
// draws changes all spots.
void Painter::PrepareSpots()
{
    for (const Marking& m : m_sp.looks.marks) {
        std::vector<Spot> spots;
        if (m.kind == Marking::Kind::Spots) {
            for (int i = 0; i < m.count; ++i) {
                const float s = m_random.Range(m.s0, m.s1);
                const float h = m_random.Range(m.h0, m.h1);
                // The spot radius is size in body lengths, jittered between 0.7 and 1.25 times.
                spots.push_back({s * m_b, AroundAt(s, h), m.size * m_b * m_random.Range(0.7f, 1.25f)});
            }
        } else if (m.kind == Marking::Kind::Ocellus) {
            spots.push_back({m.s0 * m_b, AroundAt(m.s0, m.h0), m.size * m_b});
        }
        m_spots.push_back(spots);
    }
    for (int i = 0; i < m_sp.looks.finSpots; ++i)
        m_finSpots.push_back({m_random.Unit(), m_random.Range(0.1f, 0.85f), m_random.Range(0.025f, 0.05f)});
}

// Places count bars evenly between s0 and s1 and measures the distance from the nearest centre.
// With s0 0.2, s1 0.8 and count 3, the centres sit at 0.3, 0.5 and 0.7, shifted 0.015 tailward at
// the belly and 0.015 headward at the back. With count 0 the loop never runs, best stays huge and
// nothing is laid.
void MarkBars(Texel& t, const BodyPoint& q, const Marking& m)
{
    const float pitch = (m.s1 - m.s0) / static_cast<float>(m.count);
    float best = 1e9f;
    for (int i = 0; i < m.count; ++i) {
        // Bars lean back a little towards the belly, as on a fish.
        const float centre = m.s0 + (static_cast<float>(i) + 0.5f) * pitch + 0.03f * (0.5f - q.h);
        best = std::min(best, std::fabs(q.s - centre));
    }
    const float fade
        = SmoothStep(m.h0 - 0.08f, m.h0 + 0.1f, q.h) * (1.0f - SmoothStep(m.h1 - 0.05f, m.h1 + 0.05f, q.h));
    Lay(t, m.colour, Soft(best, m.size, 0.006f) * fade * m.amount, m.glow);
}

void Painter::Markings(Texel& t, const BodyPoint& q)
{
    const Looks& l = m_sp.looks;
    for (size_t k = 0; k < l.marks.size(); ++k) {
        const Marking& m = l.marks[k];
        // Fades each marking in and out over 0.03 of body length around s0 and s1. Bars and Tint
        // use their own fades instead.
        const float ends = SmoothStep(m.s0 - 0.03f, m.s0 + 0.03f, q.s)
            * (1.0f - SmoothStep(m.s1 - 0.03f, m.s1 + 0.03f, q.s));
        switch (m.kind) {
        case Marking::Kind::Bars:
            MarkBars(t, q, m);
            break;
        case Marking::Kind::Stripe: {
            // The stripe's centre height slides from h0 to h1 along the marking, so a stripe can
            // slant. A visible second colour adds a thin core at 35% of the width.
            const float along = Clamp01((q.s - m.s0) / std::max(m.s1 - m.s0, 1e-4f));
            const float centre = Lerp(m.h0, m.h1, along);
            const float d = std::fabs(q.h - centre);
            Lay(t, m.colour, Soft(d, m.size, 0.012f) * ends * m.amount, m.glow);
            if (m.second.a > 0.0f)
                Lay(t, m.second, Soft(d, m.size * 0.35f, 0.008f) * ends * m.amount, m.glow);
            break;
        }
        case Marking::Kind::Spots:
        case Marking::Kind::Ocellus: {
            float amount = 0.0f, ring = 0.0f;
            for (const Spot& spot : m_spots[k]) {
                const float d = std::hypot(q.along - spot.along, q.around - spot.around);
                // Spots farther than 1.6 radii away are skipped. The fill fades out by 1.25 radii
                // and the ocellus ring by 1.55 radii (1.25 + 0.22 + 0.08), so nothing visible is
                // lost.
                if (d > spot.radius * 1.6f)
                    continue;
                amount = std::max(amount, Soft(d, spot.radius, spot.radius * 0.25f));
                if (m.kind == Marking::Kind::Ocellus)
                    ring = std::max(ring,
                        Soft(std::fabs(d - spot.radius * 1.25f), spot.radius * 0.22f, spot.radius * 0.08f));
            }
            // The ring is laid first so the fill covers its inner side. For plain spots the ring
            // stays 0 and Lay returns at once.
            Lay(t, m.second, ring * m.amount, m.glow);
            Lay(t, m.colour, amount * m.amount, m.glow);
            break;
        }
        case Marking::Kind::Wavy: {
            float best = 1e9f;
            for (int i = 0; i < m.count; ++i) {
                // Spaces count lines evenly across h0 to h1 and bends each one with two sines of
                // different phase. For example, h0 0.2, h1 0.8 and count 3 give bases 0.3, 0.5 and
                // 0.7, each drawn with half-width 0.028.
                const float base
                    = m.h0 + (static_cast<float>(i) + 0.5f) * (m.h1 - m.h0) / static_cast<float>(m.count);
                const float wave = m.size * std::sin(q.s * 26.0f + static_cast<float>(i) * 2.1f)
                    + 0.4f * m.size * std::sin(q.s * 61.0f + static_cast<float>(i) * 5.3f);
                best = std::min(best, std::fabs(q.h - base - wave));
            }
            const float half = 0.14f * (m.h1 - m.h0) / static_cast<float>(m.count);
            Lay(t, m.colour, Soft(best, half, 0.005f) * ends * m.amount, m.glow);
            break;
        }
        case Marking::Kind::Mottle: {
            // The noise is scaled so one unit spans size body lengths of surface. Seeding with
            // seed + k gives each mottle marking its own pattern.
            const float n = scenery::Fbm(q.along / (m.size * m_b), q.around / (m.size * m_b), 0.0f,
                kNoisePeriod, kNoisePeriod, 1, 3, static_cast<uint32_t>(m_sp.seed + k));
            const float band = SmoothStep(m.h0 - 0.05f, m.h0 + 0.05f, q.h)
                * (1.0f - SmoothStep(m.h1 - 0.05f, m.h1 + 0.05f, q.h));
            Lay(t, m.colour, SmoothStep(0.05f, 0.25f, n) * m.amount * band * ends, m.glow);
            break;
        }
        case Marking::Kind::Tint: {
            const float band = SmoothStep(m.h0 - 0.1f, m.h0 + 0.1f, q.h)
                * (1.0f - SmoothStep(m.h1 - 0.1f, m.h1 + 0.1f, q.h));
            const float fade = SmoothStep(m.s0 - 0.08f, m.s0 + 0.08f, q.s)
                * (1.0f - SmoothStep(m.s1 - 0.08f, m.s1 + 0.08f, q.s));
            Lay(t, m.colour, fade * band * m.amount, m.glow);
            break;
        }
        case Marking::Kind::Saddles: {
            const float pitch = (m.s1 - m.s0) / static_cast<float>(m.count);
            float best = 1e9f;
            for (int i = 0; i < m.count; ++i)
                best = std::min(best, std::fabs(q.s - (m.s0 + (static_cast<float>(i) + 0.5f) * pitch)));
            // Wide on the back, narrowing to a point at h0.
            const float reach = Clamp01((q.h - m.h0) / std::max(1.0f - m.h0, 1e-3f));
            const float half = m.size * (0.35f + 0.65f * reach);
            Lay(t, m.colour,
                Soft(best, half, 0.008f) * SmoothStep(m.h0 - 0.02f, m.h0 + 0.06f, q.h) * m.amount, m.glow);
            break;
        }
        case Marking::Kind::Reticulate: {
            const float cell = m.size * m_b;
            const scenery::CellDistances d = scenery::Cellular(
                q.along / cell, q.around / cell, kNoisePeriod, static_cast<uint32_t>(m_sp.seed * 7 + k));
            const float band = SmoothStep(m.h0 - 0.05f, m.h0 + 0.05f, q.h)
                * (1.0f - SmoothStep(m.h1 - 0.05f, m.h1 + 0.05f, q.h));
            Lay(t, m.colour, Soft(d.border, 0.07f, 0.04f) * band * ends * m.amount, m.glow);
            break;
        }
        }
    }
}

Texel Painter::BodyTexel(const BodyPoint& q)
{
    const Looks& l = m_sp.looks;
    Texel t;
    // Counter-shading: dark back, the flank colour, a pale belly.
    Rgba c = Mix(l.belly, l.flank, SmoothStep(l.bellyLine - 0.1f, l.bellyLine + 0.1f, q.h));
    c = Mix(c, l.back, SmoothStep(l.backLine - 0.12f, l.backLine + 0.12f, q.h));
    c = Shade(c, 1.0f - 0.18f * SmoothStep(0.88f, 1.0f, q.h));
    // A faint mottling keeps large areas from looking flat.
    const float grain = scenery::Fbm(q.along / (0.06f * m_b), q.around / (0.06f * m_b), 0.0f, kNoisePeriod,
        kNoisePeriod, 1, 3, static_cast<uint32_t>(m_sp.seed));
    c = Shade(c, 1.0f + 0.07f * grain);
    c.a = 1.0f;
    t.colour = c;

    Markings(t, q);

    // Head: the gill cover's rim curves back towards the belly; no scales in front of it.
    const float gillS = m_sp.pectoralS - 0.035f + 0.05f * (0.5f - q.h) * (0.5f - q.h) * 4.0f * 0.5f;
    const float behindGill = SmoothStep(gillS - 0.004f, gillS + 0.004f, q.s);
    const float rim = Soft(std::fabs(q.s - gillS), 0.004f, 0.003f) * SmoothStep(0.08f, 0.25f, q.h)
        * (1.0f - SmoothStep(0.85f, 0.95f, q.h));
    Lay(t, Shade(l.gill, 0.7f), rim * l.gillLine, 0);
    Lay(t, l.gill, (1.0f - behindGill) * 0.25f * SmoothStep(0.1f, 0.4f, q.h), 0);
    // The relief rises just ahead of the rim and drops just behind it, so the cover's edge stands
    // out.
    t.height += rim * l.gillLine * (q.s > gillS ? -1.0f : 1.0f);

    // Scales, lying like tiles: the visible one is the nearest to the head among those covering
    // the point; each rises towards its free back edge.
    const float size = l.scaleSize * m_b;
    if (size > 0.0f && behindGill > 0.0f) {
        // Scale units: rows are 0.85 of a scale apart and every odd row is shifted by half a
        // scale. The 3 x 3 search covers all neighbours that can reach the point.
        const float X = q.along / size, Y = q.around / (size * 0.85f);
        const int row = static_cast<int>(std::floor(Y));
        float bestX = 1e9f, bestD = 0.0f, bestDx = 0.0f;
        for (int r = row - 1; r <= row + 1; ++r) {
            const float shift = (r & 1) ? 0.5f : 0.0f;
            const int col = static_cast<int>(std::floor(X - shift));
            for (int c2 = col - 1; c2 <= col + 1; ++c2) {
                const float cx = static_cast<float>(c2) + 0.5f + shift, cy = static_cast<float>(r) + 0.5f;
                const float d = std::hypot(X - cx, (Y - cy) * 0.85f);
                // Among the scales within 0.78 of the point, the one with the smallest centre
                // along the body wins. This makes scales overlap like tiles laid from the tail
                // forward.
                if (d < 0.78f && cx < bestX) {
                    bestX = cx;
                    bestD = d;
                    bestDx = X - cx;
                }
            }
        }
        if (bestX < 1e8f) {
            // The rim darkens fully behind the centre, but only at 0.3 strength on the front side,
            // where the scale ahead covers it. The relief climbs from 0 at the front to 1 at the
            // back edge.
            const float edge = SmoothStep(0.55f, 0.78f, bestD) * (bestDx > -0.1f ? 1.0f : 0.3f);
            const float shine = 1.0f - SmoothStep(0.0f, 0.6f, bestD);
            const float k = l.scaleContrast * behindGill;
            t.colour
                = Shade(t.colour, 1.0f - 0.45f * k * edge + 0.25f * k * shine * SmoothStep(0.3f, 0.7f, q.h));
            t.height += behindGill * (0.5f + 0.5f * bestDx / 0.78f - 0.6f * edge) * l.scaleDepth;
        }
    }

    // Lateral line: from the top of the gill cover, arching down to the middle of the tail root,
    // with a shimmer of its own colour and a row of pores.
    const float lineH = Lerp(0.74f, 0.52f, SmoothStep(0.2f, 0.9f, q.s));
    const float onLine = Soft(std::fabs(q.h - lineH), 0.018f, 0.01f) * behindGill;
    // Around the line the scales shimmer, their tint turning along the body (iridescence).
    const float band = Soft(std::fabs(q.h - lineH), 0.07f, 0.05f) * behindGill;
    const float turn = 0.5f + 0.5f * std::sin(q.s * 23.0f + q.h * 9.0f);
    const Rgba shimmer = Mix(l.lateral, Rgba {l.lateral.b, l.lateral.r, l.lateral.g, 1.0f}, 0.35f * turn);
    Lay(t, shimmer, band * l.lateralShine * 0.45f, 0);
    Lay(t, l.lateral, onLine * l.lateralShine, 0);
    // Pores repeat every half scale along the body. The 1e-4 keeps the divisor above zero when
    // scaleSize is 0.
    const float pore = Soft(std::fabs(std::fmod(q.along / (0.5f * size + 1e-4f), 1.0f) - 0.5f), 0.18f, 0.08f);
    t.height -= onLine * pore * 0.6f;

    // Mouth: a dark lip line from the snout tip back to the jaw hinge.
    const float lip = m_sp.mouthY * m_b;
    // The lip is a band around y = mouthY body lengths, fading out between 0.8 and 1.1 of jawS.
    const float mouthLine = Soft(std::fabs(q.p.y - lip), 0.012f * m_b, 0.004f * m_b)
        * (1.0f - SmoothStep(m_sp.jawS * 0.8f, m_sp.jawS * 1.1f, q.s));
    Lay(t, Rgba {0.08f, 0.05f, 0.05f, 1.0f}, mouthLine * 0.85f, 0);
    t.height -= mouthLine;

    // A darker socket around the eye.
    const float eyeD = Length(q.p - m_eye) / (m_sp.eyeSize * m_b);
    Lay(t, Shade(l.back, 0.6f), Soft(eyeD, 1.25f, 0.15f) * 0.45f, 0);
    return t;
}

// Builds one column per texel column and reuses it for every row. Columns map s across the cell's
// inner width, and rows map arc share from the dorsal line (share 0) down to the belly (share 1).
void Painter::PaintBody(std::vector<Texel>& texels, int width, int rows)
{
    for (int x = 0; x < width; ++x) {
        const float s = std::clamp(
            (static_cast<float>(x) + 0.5f - Atlas::kMargin) / (width - 2 * Atlas::kMargin), 0.0f, 1.0f);
        const Column column = MakeColumn(s);
        for (int y = 0; y < rows; ++y) {
            const float share = std::clamp(
                (static_cast<float>(y) + 0.5f - 1.0f) / (rows - 1.0f - Atlas::kMargin), 0.0f, 1.0f);
            texels[static_cast<size_t>(y) * width + x] = BodyTexel(PointAt(column, share));
        }
    }
}

void Painter::PaintFin(std::vector<Texel>& texels, int width, const AtlasCell& cell, int rays, bool tail,
    bool fleshy, const MedianFin* median)
{
    const Looks& l = m_sp.looks;
    for (int y = static_cast<int>(cell.y); y < static_cast<int>(cell.y + cell.h); ++y) {
        for (int x = static_cast<int>(cell.x); x < static_cast<int>(cell.x + cell.w); ++x) {
            const float a = Clamp01(
                (static_cast<float>(x) + 0.5f - cell.x - Atlas::kMargin) / (cell.w - 2 * Atlas::kMargin));
            const float b = Clamp01(
                (static_cast<float>(y) + 0.5f - cell.y - Atlas::kMargin) / (cell.h - 2 * Atlas::kMargin));
            Texel t;
            if (fleshy) {
                t.colour = Mix(l.back, l.flank, 0.4f);
                t.colour.a = 1.0f;
            } else {
                const float r = a * static_cast<float>(rays);
                const float rayD = std::fabs(r - std::floor(r) - 0.5f);
                // Rays fall where a * rays is a whole number. With 12 rays they sit at a = 0,
                // 1/12, 2/12 and so on.
                const float ray = Soft(0.5f - rayD, 0.12f, 0.06f); // 1 on a ray
                Rgba c = Mix(l.fin, l.finRay, ray * 0.6f);
                if (tail)
                    c = Mix(c, l.tailTint, l.tailTintAmount * SmoothStep(0.1f, 0.6f, b));
                const float edge
                    = SmoothStep(1.0f - l.finEdgeWidth - 0.05f, 1.0f - l.finEdgeWidth + 0.05f, b);
                c = Mix(c, l.finEdge, edge * l.finEdge.a);
                for (const Spot& spot : m_finSpots) {
                    // Distance across the fin is stretched 1.6 times, so fin spots come out
                    // narrower across the fin than along the rays.
                    const float d = std::hypot((a - spot.along) * 1.6f, b - spot.around);
                    c = Mix(c, l.finSpot, Soft(d, spot.radius, 0.01f) * l.finSpot.a);
                }
                // Translucent membrane, more solid along the rays, fraying between them at the edge.
                float alpha = Lerp(l.finAlphaBase, l.finAlphaEdge, std::pow(b, 1.3f)) + 0.15f * ray;
                // Close to the edge (b above 0.9), alpha between rays drops by up to 70%, giving
                // the frayed look.
                alpha *= 1.0f - SmoothStep(0.9f, 1.0f, b) * (1.0f - ray) * 0.7f;
                c.a = Clamp01(alpha);
                t.colour = c;
                t.height = ray * 0.8f;
                if (median) {
                    // Bars that reach beyond the back run on into the fin, upright as on the body.
                    BodyPoint q;
                    // Maps the fin texel back to a body s through the fin's span and sweep. Only
                    // bars whose h1 passes 1.05 continue here; h0 is set to -1 so the lower fade
                    // never applies, and the fin's own alpha is kept.
                    q.s = Lerp(median->s0, median->s1, a) + b * median->height * median->sweep(a);
                    q.h = 0.5f;
                    for (const Marking& m : l.marks) {
                        if (m.kind != Marking::Kind::Bars || m.h1 <= 1.05f)
                            continue;
                        Marking only = m;
                        only.h0 = -1.0f;
                        only.amount *= 0.8f;
                        Texel bar;
                        bar.colour = t.colour;
                        MarkBars(bar, q, only);
                        t.colour = Rgba {bar.colour.r, bar.colour.g, bar.colour.b, t.colour.a};
                    }
                }
                // On each glowing lightmap bit, the fin edge sets the glow outright and replaces
                // the texel's glow colour.
                for (int bit = 0; bit < 3; ++bit) {
                    if (l.glowFins & (1 << bit)) {
                        t.glow[bit] = edge;
                        t.glowColour[bit] = l.finEdge;
                    }
                }
            }
            texels[static_cast<size_t>(y) * width + x] = t;
        }
    }
}

void Painter::PaintEye(std::vector<Texel>& texels, int width, const AtlasCell& cell)
{
    const Looks& l = m_sp.looks;
    const Rgba black {0.02f, 0.02f, 0.03f, 1.0f};
    for (int y = static_cast<int>(cell.y); y < static_cast<int>(cell.y + cell.h); ++y) {
        for (int x = static_cast<int>(cell.x); x < static_cast<int>(cell.x + cell.w); ++x) {
            // Offsets are scaled to the cell's inner half-size: 1 at the inner edge on each axis.
            const float dx = (static_cast<float>(x) + 0.5f - cell.x - cell.w * 0.5f)
                / ((cell.w - 2 * Atlas::kMargin) * 0.5f);
            const float dy = (static_cast<float>(y) + 0.5f - cell.y - cell.h * 0.5f)
                / ((cell.h - 2 * Atlas::kMargin) * 0.5f);
            const float r = std::hypot(dx, dy) * 1.15f; // 1 at the rim of the dome
            const float angle = std::atan2(dy, dx);
            Rgba c = Shade(Mix(l.back, l.flank, 0.5f), 0.8f);
            const float streak = 0.85f + 0.15f * std::sin(angle * 23.0f) * std::sin(angle * 7.0f + 1.0f);
            const Rgba iris = Shade(l.iris, streak * (1.0f - 0.35f * SmoothStep(0.45f, 0.62f, r)));
            // Three rings from outside in: a dark rim out to r 0.9, the streaked iris to 0.78, and
            // the pupil to 0.4.
            c = Mix(c, black, Soft(r, 0.9f, 0.04f));
            c = Mix(c, iris, Soft(r, 0.78f, 0.03f));
            c = Mix(c, black, Soft(r, 0.4f, 0.03f));
            // A catchlight, up and to the front.
            const float glint = Soft(std::hypot(dx - 0.22f, dy + 0.24f), 0.11f, 0.04f);
            c = Mix(c, Rgba {1.0f, 1.0f, 1.0f, 1.0f}, glint * 0.9f);
            c.a = 1.0f;
            Texel t;
            t.colour = c;
            t.height = -0.3f * Soft(std::fabs(r - 0.85f), 0.04f, 0.02f);
            texels[static_cast<size_t>(y) * width + x] = t;
        }
    }
}

FishTextures Painter::Paint()
{
    // PrepareSpots must run first, because Markings and PaintFin read the spots. Each cell is then
    // written in turn, and a later write replaces any texel an earlier one left.
    PrepareSpots();
    const int width = Atlas::kWidth, height = Atlas::kHeight;
    std::vector<Texel> texels(static_cast<size_t>(width) * height);
    const Atlas atlas;
    PaintBody(texels, width, static_cast<int>(atlas.body.h));
    PaintFin(texels, width, atlas.caudal, 12, true, false);
    PaintFin(texels, width, atlas.dorsal, m_sp.dorsal.rays, false, false, &m_sp.dorsal);
    PaintFin(texels, width, atlas.anal, m_sp.anal.rays, false, false, &m_sp.anal);
    PaintFin(texels, width, atlas.pectoral, m_sp.pectoral.rays, false, false);
    PaintFin(texels, width, atlas.pelvic, m_sp.pelvic.rays, false, false);
    PaintFin(texels, width, atlas.adipose, 1, false, true);
    PaintEye(texels, width, atlas.eye);

    FishTextures out;
    out.diffuse = Picture(width, height);
    out.normal = Picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out.diffuse.At(x, y) = texels[static_cast<size_t>(y) * width + x].colour;
    }

    // Normals from the relief; the body's texels are longer along u than their depth warrants, so
    // the slopes are taken per world unit.
    const float stepU = m_b / (width - 2 * Atlas::kMargin);
    const float stepV = 0.5f * kPi * m_g.At(0.5f).half / (atlas.body.h - 1.0f - Atlas::kMargin);
    // Heights become world depth as 5% of a scale's size, with the scale size floored at 0.01 so
    // scaleless fish keep some relief.
    const float depth = 0.05f * std::max(m_sp.looks.scaleSize, 0.01f) * m_b;
    auto heightAt = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return texels[static_cast<size_t>(y) * width + x].height * depth;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool body = y < static_cast<int>(atlas.body.h);
            // Fin and eye texels have no world size, so their slopes use a fixed 0.05 step.
            // Central differences clamp at the atlas border, which flattens the outermost texels.
            const float du = body ? stepU : 0.05f, dv = body ? stepV : 0.05f;
            const float gx = (heightAt(x + 1, y) - heightAt(x - 1, y)) / (2 * du);
            const float gy = (heightAt(x, y + 1) - heightAt(x, y - 1)) / (2 * dv);
            const Vec3 n = Normalised(Vec3(-gx, -gy, 1.0f));
            // Maps each normal component from -1..1 to 0..1 for storage.
            out.normal.At(x, y) = {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1.0f};
        }
    }

    for (int bit = 0; bit < 3; ++bit) {
        if (!(m_sp.lightmaps & (1 << bit)))
            continue;
        Picture& map = out.lightmap[bit];
        // Lightmaps are half size. Each pixel averages a 2 x 2 block of glow-weighted colour and
        // takes the mean glow as alpha. With an odd width or height, the last column or row is
        // dropped.
        map = Picture(width / 2, height / 2, Rgba {0.0f, 0.0f, 0.0f, 0.0f});
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int j = 0; j < 2; ++j) {
                    for (int i = 0; i < 2; ++i) {
                        const Texel& t = texels[static_cast<size_t>(y * 2 + j) * width + x * 2 + i];
                        r += t.glowColour[bit].r * t.glow[bit];
                        g += t.glowColour[bit].g * t.glow[bit];
                        b += t.glowColour[bit].b * t.glow[bit];
                        a += t.glow[bit];
                    }
                }
                map.At(x, y) = {r / 4, g / 4, b / 4, a / 4};
            }
        }
    }
    return out;
}

} // namespace

// Builds a new Painter each time, so Random restarts from the species seed and the results repeat
// exactly.
FishTextures PaintTextures(const Species& species)
{
    return Painter(species).Paint();
}

} // namespace fishgen
