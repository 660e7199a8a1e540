/*
 * Turns a species' outline curves into a body surface that can be sampled at any point. At gives
 * the heights of the dorsal, ventral and widest lines and the half width of the cross-section at
 * s. Point places a point on that section with a per-half superellipse, and Normal derives a
 * normal from finite differences of Point. ArcLength, ArcShare and AngleAtShare measure the
 * dorsal-to-ventral arc by sampling and invert it; HeightShare and AngleAtHeight do the same for
 * height. Every size is the species' relative outline scaled by m_length, which the constructor
 * fixes once.
 */
#include "tools/fishgen/BodyGeometry.h"

#include <algorithm>
#include <cmath>

namespace fishgen {

namespace {

// Polyline steps over the half turn from dorsal line (a = 0) to ventral line (a = pi). ArcLength
// and ArcShare both use this count, so their ratio compares like with like.
constexpr int kArcSamples = 48;

} // namespace

BodyGeometry::BodyGeometry(const Species& species) : m_species(species), m_length(0.0f), m_noseZ(0.0f)
{
    // species.length covers the body plus part of the tail, so m_length is what remains for the
    // body. Example: length 1, tail.length 0.2, not pointed: 1 / (1 + 0.2 * 0.85) = 0.855.
    const float tailShare = species.tail.kind == TailKind::Pointed ? 0.5f : 0.85f;
    m_length = species.length / (1.0f + species.tail.length * tailShare);
    // Z(s) = m_noseZ - s * m_length, so this choice puts z = 0 exactly at OriginS and the snout at
    // positive z.
    m_noseZ = OriginS(species) * m_length;
}

float BodyGeometry::OriginS(const Species& species)
{
    return std::max(species.pectoralS, species.headS + 0.04f);
}

BodyGeometry::Section BodyGeometry::At(float s) const
{
    const Species& sp = m_species;
    // Out-of-range s is clamped, so sections before the snout or past the tail root repeat the end
    // sections.
    const float x = std::clamp(s, 0.0f, 1.0f);
    // A rounded snout: the outlines open like a quarter circle over the first noseRound.
    const float k = std::min(x / sp.noseRound, 1.0f);
    // round runs from 0 at the tip to 1 at noseRound along a quarter circle. Example: x =
    // noseRound / 2 gives k = 0.5 and round = sqrt(0.75) = 0.866.
    const float round = std::sqrt(std::max(0.0f, 1.0f - (1.0f - k) * (1.0f - k)));
    const float mouth = sp.mouthY * m_length;
    Section out;
    out.top = Lerp(mouth, sp.top(x) * m_length, round);
    out.bottom = Lerp(mouth, -sp.bottom(x) * m_length, round);
    // widestAt picks where between ventral (0) and dorsal (1) line the section is widest.
    out.centre = Lerp(out.bottom, out.top, sp.widestAt);
    // The floor keeps the half width positive at the tip, where round is 0 and the section would
    // otherwise collapse to a line.
    out.half = std::max(sp.width(x) * m_length * round, 1e-4f);
    return out;
}

Vec3 BodyGeometry::Point(float s, float a, float side) const
{
    const Section c = At(s);
    const float ca = std::cos(a), sa = std::sin(a);
    // a up to pi/2 is the upper half, shaped by sectionTop; beyond it sectionBottom applies.
    const bool upper = ca >= 0.0f;
    // With sectionTop 2 the exponent is 1 and the half is an ellipse (y follows cos a, x follows
    // sin a); larger values give a squarer, fuller section.
    const float e = 2.0f / (upper ? m_species.sectionTop : m_species.sectionBottom);
    const float y = upper ? c.centre + (c.top - c.centre) * SignedPow(ca, e)
                          : c.centre + (c.centre - c.bottom) * SignedPow(ca, e);
    // The sine is floored at 0, so angles just past 0 or pi, as Normal's differences reach, land
    // on the midline instead of the other side.
    const float x = side * c.half * SignedPow(std::max(sa, 0.0f), e);
    return {x, y, Z(s)};
}

Vec3 BodyGeometry::Normal(float s, float a, float side) const
{
    const float ds = 0.002f, da = 0.01f;
    const float s0 = std::max(s - ds, 0.0f), s1 = std::min(s + ds, 1.0f);
    const Vec3 alongS = Point(s1, a, side) - Point(s0, a, side);
    const Vec3 alongA = Point(s, a + da, side) - Point(s, a - da, side);
    // Cross of the two surface tangents; the sideways vector (side, 0, 0) is handed to Normalised
    // as its second argument.
    Vec3 n = Normalised(Cross(alongA, alongS), Vec3(side, 0.0f, 0.0f));
    // Outward: away from the body's axis line.
    const Section c = At(s);
    const Vec3 p = Point(s, a, side);
    // Near the snout the reference also leans forward (+z), so normals on the rounded tip point
    // ahead and not back into the body.
    const Vec3 out(p.x, p.y - c.centre, s < 0.02f ? 0.5f : 0.0f);
    if (Dot(n, out) < 0.0f)
        n = -n;
    return n;
}

float BodyGeometry::ArcLength(float s) const
{
    float length = 0.0f;
    Vec3 previous = Point(s, 0.0f, 1.0f);
    for (int i = 1; i <= kArcSamples; ++i) {
        const Vec3 p = Point(s, kPi * static_cast<float>(i) / kArcSamples, 1.0f);
        length += Length(p - previous);
        previous = p;
    }
    return length;
}

float BodyGeometry::ArcShare(float s, float a) const
{
    const float total = ArcLength(s);
    // A degenerate section with no arc length falls back to a share linear in angle.
    if (total <= 1e-6f)
        return a / kPi;
    float length = 0.0f;
    Vec3 previous = Point(s, 0.0f, 1.0f);
    const int steps = kArcSamples;
    for (int i = 1; i <= steps; ++i) {
        // The partial arc up to a is sampled with the same 48 steps, only finer, so the share is
        // the ratio of two polylines.
        const float ai = a * static_cast<float>(i) / steps;
        const Vec3 p = Point(s, ai, 1.0f);
        length += Length(p - previous);
        previous = p;
    }
    // The two polylines differ in step size, so the ratio can stray slightly outside 0 .. 1; the
    // clamp keeps it there.
    return std::clamp(length / total, 0.0f, 1.0f);
}

float BodyGeometry::AngleAtShare(float s, float share) const
{
    // Bisection works because ArcShare rises with the angle; 24 halvings shrink the interval from
    // pi to pi / 2^24.
    float low = 0.0f, high = kPi;
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (low + high);
        if (ArcShare(s, mid) < share)
            low = mid;
        else
            high = mid;
    }
    return 0.5f * (low + high);
}

float BodyGeometry::HeightShare(float s, float y) const
{
    const Section c = At(s);
    const float span = c.top - c.bottom;
    // A section of zero height (the snout tip) answers the middle, 0.5.
    return span > 1e-6f ? std::clamp((y - c.bottom) / span, 0.0f, 1.0f) : 0.5f;
}

float BodyGeometry::AngleAtHeight(float s, float h) const
{
    float low = 0.0f, high = kPi; // height share falls from 1 to 0 over the angle
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (low + high);
        // A point still above h means the wanted angle lies further round, so the lower bound
        // moves up.
        if (HeightShare(s, Point(s, mid, 1.0f).y) > h)
            low = mid;
        else
            high = mid;
    }
    return 0.5f * (low + high);
}

} // namespace fishgen
