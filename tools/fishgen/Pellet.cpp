/*
 * Builds the food pellet as one unskinned mesh on the root frame and paints its texture.
 * BuildPellet lays rings of vertices along z with the front at +z, rounds both ends to a point and
 * joins neighbouring rings into triangles. PaintPellet fills a 64 x 64 picture from noise and
 * per-pixel specks.
 */
#include "tools/fishgen/Pellet.h"

#include "tools/scenerygen/Noise.h"

#include <cmath>

namespace fishgen {

namespace {

// Each ring repeats its first vertex at j = kAround, so u can reach 1 across the seam.
constexpr int kAround = 14;
constexpr int kAlong = 10;

} // namespace

BuiltFish BuildPellet(const Species& pellet)
{
    BuiltFish out;
    FishModel& m = out.model;
    m.stem = pellet.stem;
    m.frames.push_back({"Scene_Root", -1, Vec3()});
    const float length = pellet.length, radius = 0.36f * pellet.length;
    // A cylinder whose ends round off: the radius shrinks over the last share of each end.
    for (int i = 0; i <= kAlong; ++i) {
        const float t = static_cast<float>(i) / kAlong; // 0 front .. 1 back
        // e is 0 at the middle and 1 at either end. Rounding starts past 0.55, so at i = 9 (e =
        // 0.8) the radius is about 0.83 of full, and rings 0 and 10 shrink to a point.
        const float e = std::fabs(2.0f * t - 1.0f);
        const float r
            = radius * std::sqrt(std::max(0.0f, 1.0f - std::pow(std::max(0.0f, (e - 0.55f) / 0.45f), 2.0f)));
        const float z = length * (0.5f - t);
        for (int j = 0; j <= kAround; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j) / kAround;
            Vertex v;
            v.position = Vec3(r * std::sin(a), r * std::cos(a), z);
            // Over that same share the normal turns from radial to axial, pointing +z at the front
            // and -z at the back.
            const float slope = e > 0.55f ? (e - 0.55f) / 0.45f : 0.0f;
            v.normal = Normalised(Vec3(std::sin(a), std::cos(a), 0.0f) * (1.0f - slope)
                + Vec3(0.0f, 0.0f, t < 0.5f ? 1.0f : -1.0f) * slope);
            v.u = static_cast<float>(j) / kAround;
            v.v = t;
            m.vertices.push_back(v);
        }
    }
    for (int i = 0; i < kAlong; ++i) {
        for (int j = 0; j < kAround; ++j) {
            const uint32_t a = static_cast<uint32_t>(i * (kAround + 1) + j);
            const uint32_t b = a + 1, c = a + kAround + 1, d = c + 1;
            for (const Face& f : {Face {a, c, d, 0}, Face {a, d, b, 0}}) {
                Face face = f;
                const Vec3 n
                    = m.vertices[face.a].normal + m.vertices[face.b].normal + m.vertices[face.c].normal;
                // Flip the winding when the geometric normal points away from the summed vertex
                // normals.
                if (Dot(Cross(m.vertices[face.b].position - m.vertices[face.a].position,
                            m.vertices[face.c].position - m.vertices[face.a].position),
                        n)
                    < 0.0f)
                    std::swap(face.b, face.c);
                // The rounded ends close in a point: drop the triangles that collapse there.
                const Vec3& p0 = m.vertices[face.a].position;
                // In the front band the triangle holding a and b collapses, and in the back band
                // the one holding c and d. That leaves 14 triangles per end and 252 in all.
                if (Length(Cross(m.vertices[face.b].position - p0, m.vertices[face.c].position - p0)) > 1e-6f)
                    m.faces.push_back(face);
            }
        }
    }
    Material material;
    material.texture = pellet.stem + "-d.tga";
    material.power = 8.0f;
    material.specular = 0.1f;
    m.materials.push_back(material);
    // The single piece spans every face, and the mouth sits on the front tip.
    out.pieces.push_back({"body", 0, m.faces.size()});
    out.mouth = Vec3(0.0f, 0.0f, 0.5f * length);
    return out;
}

Picture PaintPellet(const Species& pellet)
{
    Picture p(64, 64);
    const Rgba base = pellet.looks.flank, speck = pellet.looks.back, light = pellet.looks.belly;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float n
                = scenery::Fbm(x / 8.0f, y / 8.0f, 0.0f, 8, 8, 1, 3, static_cast<uint32_t>(pellet.seed));
            // The noise scales the flank colour around 1. Each pixel's hash then may replace it
            // with a back-colour speck or a belly-colour fleck.
            Rgba c = Shade(base, 1.0f + 0.18f * n);
            const float grain = scenery::Hash01(x, y, 0, static_cast<uint32_t>(pellet.seed));
            if (grain > 0.93f)
                c = speck;
            else if (grain < 0.05f)
                c = light;
            c.a = 1.0f;
            p.At(x, y) = c;
        }
    }
    return p;
}

} // namespace fishgen
