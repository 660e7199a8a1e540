/*
 * Draws a model into a colour buffer and a depth buffer enlarged by the supersample factor, then
 * shrinks the result to the requested size. Renderer::Project must run first: it builds per-vertex
 * tangent frames from the texture coordinates, turns every vertex by the view's yaw and pitch, and
 * scales the drawn faces to fill the picture. Render then draws the opaque faces with depth
 * testing and depth writes, sorts the translucent ones far to near and blends them over, testing
 * depth but never writing it. OverWater composites a finished picture over a water gradient.
 */
#include "tools/fishgen/Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace fishgen {

namespace {

// After Project, x and y are supersampled pixel coordinates and a larger depth means nearer the
// viewer; colour is filled in per face by Draw.
struct ScreenVertex {
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    Vec3 normal, tangent, binormal;
    float u = 0.0f, v = 0.0f;
    Rgba colour; // material colour
};

// rfind from position 0 can only match at the start, so this is a prefix test; faces it accepts
// are neither drawn nor counted in the framing.
bool IsTag(const Material& m)
{
    return m.texture.rfind("0000-", 0) == 0;
}

// Example: yaw = pi/2 and pitch = 0 take (1, 0, 0) to (0, 0, -1), which Project then places at
// screen x = 1, right of centre.
Vec3 Turn(const Vec3& p, float yaw, float pitch)
{
    // Yaw about y, then pitch about the screen's horizontal axis (the view's z).
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const Vec3 a(p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    return {a.x * cp + a.y * sp, -a.x * sp + a.y * cp, a.z};
}

class Renderer {
public:
    // Each buffer is the view size times supersample, e.g. 296 x 4 = 1184 by 112 x 4 = 448 with
    // the defaults; depth starts at minus infinity so the first covering fragment always passes,
    // and colour starts fully transparent so uncovered pixels keep alpha 0.
    Renderer(const FishModel& model, const Picture* diffuse, const Picture* normal, const RenderView& view)
        : m_model(model), m_diffuse(diffuse), m_normal(normal), m_view(view),
          m_width(view.width * view.supersample), m_height(view.height * view.supersample),
          m_colour(m_width, m_height, Rgba {0, 0, 0, 0}),
          m_depth(static_cast<size_t>(m_width) * m_height, -std::numeric_limits<float>::infinity())
    {
    }

    Picture Render();

private:
    void Project();
    void Draw(const Face& f, bool blend);
    Rgba Shade(const ScreenVertex& v, bool twoSided) const;

    const FishModel& m_model;
    const Picture* m_diffuse;
    const Picture* m_normal;
    RenderView m_view;
    int m_width, m_height;
    Picture m_colour;
    std::vector<float> m_depth;
    std::vector<ScreenVertex> m_vertices;
};

void Renderer::Project()
{
    const size_t n = m_model.vertices.size();
    std::vector<Vec3> tangents(n), binormals(n);
    // Per face, the tangent and binormal solve edge = du * T + dv * B for the two edges; the
    // unnormalised results are summed at each of the face's three corners.
    for (const Face& f : m_model.faces) {
        const Vertex& a = m_model.vertices[f.a];
        const Vertex& b = m_model.vertices[f.b];
        const Vertex& c = m_model.vertices[f.c];
        const Vec3 e1 = b.position - a.position, e2 = c.position - a.position;
        const float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
        const float det = du1 * dv2 - du2 * dv1;
        // Faces whose texture coordinates are collinear or repeated give a zero determinant and
        // add nothing, so a vertex used only by such faces keeps a zero sum.
        if (std::fabs(det) < 1e-12f)
            continue;
        const Vec3 t = (e1 * dv2 - e2 * dv1) * (1.0f / det);
        const Vec3 bn = (e2 * du1 - e1 * du2) * (1.0f / det);
        for (uint32_t i : {f.a, f.b, f.c}) {
            tangents[i] += t;
            binormals[i] += bn;
        }
    }

    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    m_vertices.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = m_model.vertices[i];
        const Vec3 p = Turn(v.position, m_view.yaw, m_view.pitch);
        ScreenVertex& s = m_vertices[i];
        // The camera looks along -x: the snout (+z) is on the left, up is up.
        s.x = -p.z;
        s.y = -p.y;
        s.depth = p.x;
        const Vec3 nrm = Normalised(v.normal);
        s.normal = Turn(nrm, m_view.yaw, m_view.pitch);
        // Subtracting the component along the normal makes tangent and binormal perpendicular to
        // it before they are turned into view space.
        Vec3 t = tangents[i] - nrm * Dot(tangents[i], nrm);
        Vec3 b = binormals[i] - nrm * Dot(binormals[i], nrm);
        s.tangent = Turn(Normalised(t, Vec3(0, 0, -1)), m_view.yaw, m_view.pitch);
        s.binormal = Turn(Normalised(b, Vec3(0, -1, 0)), m_view.yaw, m_view.pitch);
        s.u = v.u;
        s.v = v.v;
    }
    // Bounds come only from vertices of drawn faces, so tag subsets and unused vertices do not
    // change the framing; with no drawn faces the bounds stay at plus and minus 1e30.
    for (const Face& f : m_model.faces) {
        if (IsTag(m_model.materials[static_cast<size_t>(f.material)]))
            continue;
        for (uint32_t i : {f.a, f.b, f.c}) {
            minX = std::min(minX, m_vertices[i].x);
            maxX = std::max(maxX, m_vertices[i].x);
            minY = std::min(minY, m_vertices[i].y);
            maxY = std::max(maxY, m_vertices[i].y);
        }
    }
    // Example: margin 0.06 leaves free = 0.88, so with zoom 1 the tighter axis spans 0.88 of the
    // picture; the 1e-6 floor keeps a flat extent from dividing by zero, and zoom 2 halves the
    // scale.
    const float free = 1.0f - 2.0f * m_view.margin;
    const float scale = std::min(m_width * free / std::max(maxX - minX, 1e-6f),
                            m_height * free / std::max(maxY - minY, 1e-6f))
        / m_view.zoom;
    // Centres the box of drawn vertices on the picture centre.
    const float cx = 0.5f * (minX + maxX), cy = 0.5f * (minY + maxY);
    for (ScreenVertex& s : m_vertices) {
        s.x = (s.x - cx) * scale + 0.5f * m_width;
        s.y = (s.y - cy) * scale + 0.5f * m_height;
    }
}

// Multiplies the vertex colour by the diffuse texture, picks a normal, optionally bends it by the
// normal map, then adds wrapped diffuse, a half-vector specular and a bluish rim, all in view
// space where the eye looks along +x.
Rgba Renderer::Shade(const ScreenVertex& v, bool twoSided) const
{
    Rgba base = v.colour;
    if (m_diffuse) {
        const Rgba t = m_diffuse->Sample(v.u, v.v);
        base = {base.r * t.r, base.g * t.g, base.b * t.b, base.a * t.a};
    }
    Vec3 n = Normalised(v.normal, Vec3(1, 0, 0));
    // For two-sided (translucent) materials a normal facing away from the eye is flipped, so the
    // back of a fin is lit like its front.
    if (twoSided && n.x < 0.0f)
        n = -n;
    if (m_normal) {
        const Rgba m = m_normal->Sample(v.u, v.v);
        // Texel channels in 0..1 map to -1..1; the flat value (0.5, 0.5, 1) gives (0, 0, 1) and
        // leaves n unchanged.
        const Vec3 local(m.r * 2 - 1, m.g * 2 - 1, m.b * 2 - 1);
        const Vec3 bent = Normalised(v.tangent) * local.x + Normalised(v.binormal) * local.y + n * local.z;
        n = Normalised(bent, n);
    }
    const Vec3 light = Normalised(Vec3(0.55f, 0.75f, 0.3f));
    const Vec3 eye(1, 0, 0);
    // The +0.25 wraps the light past the terminator: Dot = -0.25 gives 0 and Dot = 1 gives 1, so
    // light0 runs from 0.42 to 1.14.
    const float diffuse = std::max(0.0f, (Dot(n, light) + 0.25f) / 1.25f);
    const Vec3 half = Normalised(light + eye);
    const float specular = std::pow(std::max(0.0f, Dot(n, half)), 36.0f) * (twoSided ? 0.08f : 0.35f);
    // Rim grows as the normal turns away from the eye: 0 when facing it, 0.18 when edge-on,
    // weighted most in blue.
    const float rim = std::pow(1.0f - std::max(0.0f, Dot(n, eye)), 3.0f) * 0.18f;
    const float light0 = 0.42f + 0.72f * diffuse;
    return {base.r * light0 + specular + rim * 0.5f, base.g * light0 + specular + rim * 0.7f,
        base.b * light0 + specular + rim, base.a};
}

// Rasterises one face with pixel-centre sampling and barycentric interpolation; blend selects the
// translucent path.
void Renderer::Draw(const Face& f, bool blend)
{
    const Material& material = m_model.materials[static_cast<size_t>(f.material)];
    ScreenVertex v[3] = {m_vertices[f.a], m_vertices[f.b], m_vertices[f.c]};
    // With a diffuse texture the vertex colour is white at the material's alpha, so Shade's
    // multiply yields the texture colour; otherwise the material colour is used untextured.
    const bool textured = !material.texture.empty() && m_diffuse;
    for (ScreenVertex& s : v)
        s.colour
            = textured ? Rgba {1, 1, 1, material.a} : Rgba {material.r, material.g, material.b, material.a};
    // Signed area in pixels; dividing the edge functions by it makes the weights positive inside
    // for either winding, so no face is culled by orientation, while near-zero-area faces are
    // skipped.
    const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (std::fabs(area) < 1e-9f)
        return;
    // The box is clamped to the buffer, so faces partly off the picture are clipped and faces
    // entirely off it draw nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].x, v[1].x, v[2].x}))));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(std::max({v[0].x, v[1].x, v[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].y, v[1].y, v[2].y}))));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(std::max({v[0].y, v[1].y, v[2].y}))));
    const bool twoSided = material.a < 1.0f;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Example: at the centroid w0 = w1 = w2 = 1/3; a pixel exactly on an edge has one
            // weight 0 and is still drawn.
            const float w0 = ((v[1].x - px) * (v[2].y - py) - (v[2].x - px) * (v[1].y - py)) / area;
            const float w1 = ((v[2].x - px) * (v[0].y - py) - (v[0].x - px) * (v[2].y - py)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                continue;
            ScreenVertex p;
            p.depth = v[0].depth * w0 + v[1].depth * w1 + v[2].depth * w2;
            float& depth = m_depth[static_cast<size_t>(y) * m_width + x];
            // Only a strictly nearer fragment wins, so a later fragment at equal depth does not
            // overwrite.
            if (p.depth <= depth)
                continue;
            p.normal = v[0].normal * w0 + v[1].normal * w1 + v[2].normal * w2;
            p.tangent = v[0].tangent * w0 + v[1].tangent * w1 + v[2].tangent * w2;
            p.binormal = v[0].binormal * w0 + v[1].binormal * w1 + v[2].binormal * w2;
            p.u = v[0].u * w0 + v[1].u * w1 + v[2].u * w2;
            p.v = v[0].v * w0 + v[1].v * w1 + v[2].v * w2;
            p.colour = v[0].colour;
            const Rgba c = Shade(p, twoSided);
            Rgba& out = m_colour.At(x, y);
            // Opaque path: shaded alpha below 0.5 is discarded as a cut-out and writes neither
            // colour nor depth; kept fragments are stored fully opaque.
            if (!blend) {
                if (c.a < 0.5f)
                    continue;
                out = {c.r, c.g, c.b, 1.0f};
                depth = p.depth;
            } else {
                // Translucent path: over compositing with colour kept unpremultiplied. Example:
                // out.a = 1 and a = 0.5 give keep = 0.5 and total = 1, an even mix; depth is not
                // written.
                const float a = std::clamp(c.a, 0.0f, 1.0f);
                const float keep = out.a * (1.0f - a);
                const float total = a + keep;
                if (total > 0.0f) {
                    out.r = (c.r * a + out.r * keep) / total;
                    out.g = (c.g * a + out.g * keep) / total;
                    out.b = (c.b * a + out.b * keep) / total;
                }
                out.a = total;
            }
        }
    }
}

// Opaque faces must be drawn before the translucent ones so their depth values hide translucent
// fragments behind them.
Picture Renderer::Render()
{
    Project();
    std::vector<const Face*> translucent;
    for (const Face& f : m_model.faces) {
        const Material& m = m_model.materials[static_cast<size_t>(f.material)];
        if (IsTag(m))
            continue;
        if (m.a < 1.0f)
            translucent.push_back(&f);
        else
            Draw(f, false);
    }
    // Far to near: the depth grows towards the viewer.
    std::stable_sort(translucent.begin(), translucent.end(), [&](const Face* a, const Face* b) {
        // Summing the three depths orders faces as their average would; stable_sort keeps the
        // model's face order among ties.
        const float da = m_vertices[a->a].depth + m_vertices[a->b].depth + m_vertices[a->c].depth;
        const float db = m_vertices[b->a].depth + m_vertices[b->b].depth + m_vertices[b->c].depth;
        return da < db;
    });
    for (const Face* f : translucent)
        Draw(*f, true);
    return m_colour.Reduced(m_view.supersample);
}

} // namespace

Picture RenderFish(
    const FishModel& model, const Picture* diffuse, const Picture* normal, const RenderView& view)
{
    return Renderer(model, diffuse, normal, view).Render();
}

// Builds an opaque picture the size of fish: a vertical gradient from lighter blue at the top to
// dark at the bottom, passed through Shade with a factor that changes across the width, with the
// fish mixed in by its alpha.
Picture OverWater(const Picture& fish, unsigned seed)
{
    Picture out(fish.Width(), fish.Height());
    // seed % 7 gives 0..6, so tilt is 0 to 0.06 and the Shade factor runs from 1 + (0.08 + tilt) /
    // 2 at the left edge to 1 - (0.08 + tilt) / 2 at the right, e.g. 1.04 to 0.96 for seed 0.
    const float tilt = static_cast<float>(seed % 7) * 0.01f;
    for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x) {
            // std::max keeps pictures one pixel high or wide from dividing by zero.
            const float t = static_cast<float>(y) / std::max(out.Height() - 1, 1);
            const float across = static_cast<float>(x) / std::max(out.Width() - 1, 1);
            Rgba water = Mix(Rgba {0.16f, 0.42f, 0.52f, 1.0f}, Rgba {0.03f, 0.12f, 0.2f, 1.0f}, t);
            water = Shade(water, 1.0f + (0.08f + tilt) * (0.5f - across));
            const Rgba& f = fish.At(x, y);
            out.At(x, y) = Mix(water, Rgba {f.r, f.g, f.b, 1.0f}, f.a);
        }
    }
    return out;
}

} // namespace fishgen
