/*
 * Builds a fish mesh, its skinning and its part tags from a Species. Builder::Build runs a fixed
 * sequence: frames and bones first, then body, eyes and fins, then jaw, materials and tags, all
 * into the FishModel inside one BuiltFish. BeginPiece and EndPiece record each part as a named
 * face range; MakeJaw, MakeTags and BuiltFish::Piece look these up by name. MakeJaw also reads the
 * body's ring vertices kept in m_rings. Vertex weights blend the two neighbouring spine frames,
 * and a fin can mix in its own frame. Tags are copies of existing faces with their own material
 * whose texture starts with "0000-". PartBounds and DrawnTriangles recognise tags by that prefix.
 */
#include "tools/fishgen/FishBuilder.h"

#include "tools/fishgen/Atlas.h"
#include "tools/fishgen/BodyGeometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace fishgen {

namespace {

constexpr int kRings = 30; // body rings from the snout to the tail root
constexpr int kHalfRing = 12; // segments on one side, dorsal line to ventral line
constexpr int kEyeSegments = 14;

constexpr int kBodyMaterial = 0;
constexpr int kMedianFinMaterial = 1;
constexpr int kPairedFinMaterial = 2;

// Rings crowd towards the snout, where the outline bends fastest: ring 1 sits at s = 0.0061, ring
// 15 at 0.354, ring 30 at 1.
float RingS(int i)
{
    return std::pow(static_cast<float>(i) / kRings, 1.5f);
}

// Ray length factor over the tail's height; a = 0 is the lower lobe and 1 the upper, so a forked
// tail has long ends (1.0) and a short middle (0.48). An empty curve evaluates to 0 and gives a
// tail of zero reach.
Curve TailOutline(TailKind kind)
{
    switch (kind) {
    case TailKind::Forked:
        return {{0.0f, 1.0f}, {0.18f, 0.84f}, {0.5f, 0.48f}, {0.82f, 0.84f}, {1.0f, 1.0f}};
    case TailKind::Lunate:
        return {{0.0f, 1.0f}, {0.12f, 0.78f}, {0.5f, 0.3f}, {0.88f, 0.78f}, {1.0f, 1.0f}};
    case TailKind::Rounded:
        return {{0.0f, 0.6f}, {0.2f, 0.88f}, {0.5f, 1.0f}, {0.8f, 0.88f}, {1.0f, 0.6f}};
    case TailKind::Truncate:
        return {{0.0f, 1.05f}, {0.5f, 0.95f}, {1.0f, 1.05f}};
    case TailKind::Lyre:
        return {{0.0f, 1.35f}, {0.08f, 1.02f}, {0.3f, 0.7f}, {0.5f, 0.6f}, {0.7f, 0.7f}, {0.92f, 1.02f},
            {1.0f, 1.35f}};
    case TailKind::Pointed:
        return {{0.0f, 0.35f}, {0.5f, 1.0f}, {1.0f, 0.35f}};
    }
    return {};
}

// Rotation of p about the x axis through hinge by angle, as a row-vector rotation matrix turns it
// (a positive angle lowers a point in front of the hinge).
Vec3 RotateAboutX(const Vec3& p, const Vec3& hinge, float angle)
{
    const Vec3 d = p - hinge;
    const float c = std::cos(angle), s = std::sin(angle);
    return hinge + Vec3(d.x, d.y * c - d.z * s, d.y * s + d.z * c);
}

// A one-shot builder: it holds the species by reference, so the species must outlive it, and Build
// is called once.
class Builder {
public:
    // m_g is built before m_b reads it, because m_g is declared first; m_b is the body length that
    // scales every size below.
    explicit Builder(const Species& species) : m_sp(species), m_g(species), m_b(m_g.BodyLength()) { }

    BuiltFish Build();

private:
    // The default puts full weight on bone 0, which is what an unskinned model uses throughout.
    struct Weights {
        int bone[kMaxInfluences] = {0, 0, 0};
        float weight[kMaxInfluences] = {1.0f, 0.0f, 0.0f};
    };

    void MakeFrames();
    int AddFrame(const std::string& name, int parent, const Vec3& position);
    Weights SpineWeights(float s) const;
    Weights WithBone(const Weights& spine, int frame, float share) const;
    uint32_t AddVertex(const Vec3& p, const Vec3& n, float u, float v, const Weights& w);
    // A triangle wound so that its face normal agrees with its vertices' normals.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, int material);
    void BeginPiece(const std::string& name);
    void EndPiece();

    void MakeBody();
    void MakeEyes();
    // A fin sheet over (a, b) in [0, 1]^2: point gives the middle surface, thickness its depth at b,
    // the cell its texture; two layers facing away from each other along the sheet normal, which
    // is turned towards hint.
    void MakeSheet(int na, int nb, const std::function<Vec3(float, float)>& point,
        const std::function<float(float)>& thickness, const Vec3& hint, const AtlasCell& cell, int material,
        int bone, const std::function<float(float, float)>& boneShare);
    void MakeCaudal();
    void MakeMedian(const MedianFin& fin, bool below, const AtlasCell& cell, int bone, int material);
    void MakePectorals();
    void MakePelvics();
    void MakeBarbels();
    void MakeJaw();
    void MakeMaterials();
    void MakeTags();
    void AddTag(const std::string& name, const std::vector<size_t>& faces,
        const std::function<Vec3(const Vec3&)>& move = nullptr);

    const Species& m_sp;
    BodyGeometry m_g;
    float m_b;
    BuiltFish m_out;
    FishModel& m_model = m_out.model;
    std::vector<std::pair<int, float>> m_chain; // frame index, s
    std::map<std::string, int> m_finFrames;
    std::map<int, int> m_boneOfFrame; // frame index -> bone index
    size_t m_pieceStart = 0;
    std::string m_pieceName;
    std::vector<std::vector<uint32_t>> m_rings[2]; // per side, per ring (0 = snout tip), per angle
    std::vector<std::pair<int, int>> m_jawCells[2];
    // Set by MakeFrames; while false, SpineWeights and WithBone return the default weights.
    bool m_skinned = false;
};

// Linear search; returns the first piece of that name, or null.
const FishPiece* FindPiece(const std::vector<FishPiece>& pieces, const std::string& name)
{
    for (const FishPiece& p : pieces) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

int Builder::AddFrame(const std::string& name, int parent, const Vec3& position)
{
    Frame f;
    f.name = name;
    f.parent = parent;
    // Frames store their offset from the parent, so the parent must already exist when a child is
    // added.
    f.translation = position - m_model.FramePosition(parent);
    m_model.frames.push_back(f);
    return static_cast<int>(m_model.frames.size()) - 1;
}

void Builder::MakeFrames()
{
    // Frame 0 is the root with parent -1. An unskinned species keeps only this frame, and no bones
    // are made.
    m_model.frames.push_back({"Scene_Root", -1, Vec3()});
    if (m_sp.road == Road::Unskinned)
        return;
    m_skinned = true;

    // Spine frames from behind the head to the tail root, sub-frames spread between a spine frame
    // and the next.
    const int n = m_sp.spineFrames;
    const float head = m_sp.headS;
    std::vector<std::pair<std::string, float>> chain;
    for (int k = 0; k < n; ++k) {
        char name[16];
        // Spine frames are named S01, S02, ...; sub-frames are chosen below by matching these
        // three characters.
        std::snprintf(name, sizeof name, "S%02d", (k + 1) % 100);
        // Spine frames are even from headS to the tail root. Example: n = 5, headS = 0.2 gives s =
        // 0.2, 0.4, 0.6, 0.8, 1.0.
        const float s
            = n == 1 ? head : head + (1.0f - head) * static_cast<float>(k) / static_cast<float>(n - 1);
        chain.push_back({name, s});
        std::vector<std::string> subs;
        for (const std::string& sub : m_sp.subFrames) {
            if (sub.compare(0, 3, name) == 0)
                subs.push_back(sub);
        }
        // Sub-frames are spread evenly to the next spine frame's s: two between 0.4 and 0.6 land
        // at 0.467 and 0.533. After the last spine frame next lies past 1 (1.2 in the example).
        const float next
            = head + (1.0f - head) * static_cast<float>(k + 1) / static_cast<float>(std::max(n - 1, 1));
        for (size_t j = 0; j < subs.size(); ++j)
            chain.push_back(
                {subs[j], s + (next - s) * static_cast<float>(j + 1) / static_cast<float>(subs.size() + 1)});
    }
    // Each frame's parent is the one before it, so the spine is one linear chain in s order.
    int parent = 0;
    for (const auto& [name, s] : chain) {
        parent = AddFrame(name, parent, Vec3(0.0f, 0.0f, m_g.Z(s)));
        m_chain.push_back({parent, s});
        m_out.chain.push_back(name);
    }
    // z falls with s, so this span is positive unless the chain has a single frame; headRatio is
    // then 0.5.
    const float spineLength = m_g.Z(chain.front().second) - m_g.Z(chain.back().second);
    m_out.headRatio = spineLength > 0.0f ? m_g.Z(chain.front().second) / spineLength : 0.5f;

    // Chooses the chain frame closest in s; on ties the earlier frame wins.
    auto nearest = [&](float s) {
        int best = m_chain.front().first;
        float distance = 1e9f;
        for (const auto& [frame, fs] : m_chain) {
            if (std::fabs(fs - s) < distance) {
                distance = std::fabs(fs - s);
                best = frame;
            }
        }
        return best;
    };
    if (m_sp.finBones) {
        const float lip = m_sp.mouthY * m_b;
        // The jaw frame hangs from the first chain frame and sits at lip height at the jaw hinge.
        m_finFrames["Jaw"] = AddFrame("Jaw", m_chain.front().first, Vec3(0.0f, lip, m_g.Z(m_sp.jawS)));
        if (m_sp.dorsal.present) {
            const float s = 0.5f * (m_sp.dorsal.s0 + m_sp.dorsal.s1);
            m_finFrames["FinD"] = AddFrame("FinD", nearest(s), Vec3(0.0f, m_g.At(s).top, m_g.Z(s)));
        }
        if (m_sp.anal.present) {
            const float s = 0.5f * (m_sp.anal.s0 + m_sp.anal.s1);
            m_finFrames["FinA"] = AddFrame("FinA", nearest(s), Vec3(0.0f, m_g.At(s).bottom, m_g.Z(s)));
        }
        // The caudal frame sits on the tail root's centre line, just behind it.
        m_finFrames["FinC"] = AddFrame(
            "FinC", m_chain.back().first, Vec3(0.0f, m_g.At(1.0f).centre, m_g.Z(1.0f) - 0.01f * m_b));
        if (m_sp.pectoral.present) {
            const float s = m_sp.pectoral.s;
            const float a = m_g.AngleAtHeight(s, m_sp.pectoral.h);
            m_finFrames["FinPL"] = AddFrame("FinPL", nearest(s), m_g.Point(s, a, -1.0f));
            m_finFrames["FinPR"] = AddFrame("FinPR", nearest(s), m_g.Point(s, a, 1.0f));
        }
        if (m_sp.pelvic.present) {
            const float s = m_sp.pelvic.s;
            m_finFrames["FinV"] = AddFrame("FinV", nearest(s), Vec3(0.0f, m_g.At(s).bottom, m_g.Z(s)));
        }
    }
    // Every frame but the root gets a bone, in frame order, so bone index k belongs to frame k +
    // 1.
    for (size_t f = 1; f < m_model.frames.size(); ++f) {
        m_boneOfFrame[static_cast<int>(f)] = static_cast<int>(m_model.bones.size());
        m_model.bones.push_back(static_cast<int>(f));
    }
}

// Weights along the chain: the first frame alone before it, the last alone after it, and a linear
// split between neighbours. Example: s halfway between two frames gives 0.5 and 0.5.
Builder::Weights Builder::SpineWeights(float s) const
{
    Weights w;
    if (!m_skinned)
        return w;
    if (s <= m_chain.front().second) {
        w.bone[0] = m_boneOfFrame.at(m_chain.front().first);
        return w;
    }
    for (size_t k = 0; k + 1 < m_chain.size(); ++k) {
        const float s0 = m_chain[k].second, s1 = m_chain[k + 1].second;
        if (s < s1) {
            const float t = (s - s0) / (s1 - s0);
            w.bone[0] = m_boneOfFrame.at(m_chain[k].first);
            w.bone[1] = m_boneOfFrame.at(m_chain[k + 1].first);
            w.weight[0] = 1.0f - t;
            w.weight[1] = t;
            return w;
        }
    }
    w.bone[0] = m_boneOfFrame.at(m_chain.back().first);
    return w;
}

// The fin bone takes share and the spine weights are scaled by 1 - share. Example: share 0.4 over
// spine weights 0.7 / 0.3 gives 0.4, 0.42, 0.18. The fin takes one slot, so at most two spine
// weights fit; SpineWeights never gives more.
Builder::Weights Builder::WithBone(const Weights& spine, int frame, float share) const
{
    if (!m_skinned || frame < 0 || share <= 0.0f)
        return spine;
    Weights w;
    const int bone = m_boneOfFrame.at(frame);
    share = std::min(share, 1.0f);
    w.bone[0] = bone;
    w.weight[0] = share;
    int k = 1;
    for (int i = 0; i < kMaxInfluences && k < kMaxInfluences; ++i) {
        if (spine.weight[i] > 0.0f) {
            w.bone[k] = spine.bone[i];
            w.weight[k] = spine.weight[i] * (1.0f - share);
            ++k;
        }
    }
    return w;
}

uint32_t Builder::AddVertex(const Vec3& p, const Vec3& n, float u, float v, const Weights& w)
{
    Vertex vertex;
    vertex.position = p;
    vertex.normal = Normalised(n);
    vertex.u = u;
    vertex.v = v;
    // Drop vanishing weights and make the rest sum to exactly 1.
    float sum = 0.0f;
    int k = 0;
    for (int i = 0; i < kMaxInfluences; ++i) {
        // Weights of 0.002 or less are dropped. If all are, the first bone gets full weight.
        if (w.weight[i] > 0.002f) {
            vertex.bone[k] = w.bone[i];
            vertex.weight[k] = w.weight[i];
            sum += w.weight[i];
            ++k;
        }
    }
    for (int i = k; i < kMaxInfluences; ++i) {
        vertex.bone[i] = 0;
        vertex.weight[i] = 0.0f;
    }
    if (k == 0) {
        vertex.bone[0] = w.bone[0];
        vertex.weight[0] = 1.0f;
    } else {
        for (int i = 0; i < k; ++i)
            vertex.weight[i] /= sum;
    }
    m_model.vertices.push_back(vertex);
    return static_cast<uint32_t>(m_model.vertices.size() - 1);
}

void Builder::AddTriangle(uint32_t a, uint32_t b, uint32_t c, int material)
{
    const Vec3& pa = m_model.vertices[a].position;
    const Vec3& pb = m_model.vertices[b].position;
    const Vec3& pc = m_model.vertices[c].position;
    // The summed vertex normals serve as the reference for which way the face should point.
    const Vec3 n = m_model.vertices[a].normal + m_model.vertices[b].normal + m_model.vertices[c].normal;
    // A negative dot means the winding faces against the normals; swapping two corners reverses
    // it.
    if (Dot(Cross(pb - pa, pc - pa), n) < 0.0f)
        std::swap(b, c);
    m_model.faces.push_back({a, b, c, material});
}

// A piece is the half-open face range from here to EndPiece. A piece that added no faces is not
// recorded.
void Builder::BeginPiece(const std::string& name)
{
    m_pieceName = name;
    m_pieceStart = m_model.faces.size();
}

void Builder::EndPiece()
{
    if (m_model.faces.size() > m_pieceStart)
        m_out.pieces.push_back({m_pieceName, m_pieceStart, m_model.faces.size()});
}

// Each side is its own half-shell: a snout vertex, 30 rings of 13 vertices from dorsal to ventral
// line, and a tail cap. The dorsal and ventral seams are duplicated per side, so each side keeps
// its own texture coordinates.
void Builder::MakeBody()
{
    BeginPiece("body");
    const float lip = m_sp.mouthY * m_b;
    for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
        const float side = sideIndex == 0 ? -1.0f : 1.0f;
        std::vector<std::vector<uint32_t>>& rings = m_rings[sideIndex];
        rings.clear();
        // Ring 0 is only the snout tip at lip height, with its normal straight forward and V in
        // the middle of the side.
        rings.push_back({AddVertex(Vec3(0.0f, lip, m_g.Z(0.0f)), Vec3(0.0f, 0.0f, 1.0f), Atlas::BodyU(0.0f),
            Atlas::BodyV(0.5f), SpineWeights(0.0f))});
        for (int i = 1; i <= kRings; ++i) {
            const float s = RingS(i);
            std::vector<uint32_t> ring;
            const float arc = m_g.ArcLength(s);
            // V follows arc length along the section, not angle, so the texture is not stretched
            // where the section curves sharply. On an elliptic section, j = 6 gives share 0.5.
            float run = 0.0f;
            Vec3 previous = m_g.Point(s, 0.0f, side);
            for (int j = 0; j <= kHalfRing; ++j) {
                const float a = kPi * static_cast<float>(j) / kHalfRing;
                const Vec3 p = m_g.Point(s, a, side);
                run += Length(p - previous);
                previous = p;
                const float share
                    = arc > 1e-6f ? std::min(run / arc, 1.0f) : static_cast<float>(j) / kHalfRing;
                ring.push_back(AddVertex(
                    p, m_g.Normal(s, a, side), Atlas::BodyU(s), Atlas::BodyV(share), SpineWeights(s)));
            }
            rings.push_back(ring);
        }
        const BodyGeometry::Section end = m_g.At(1.0f);
        // The cap sits on the tail root's centre line, just behind it, and closes the side's open
        // end.
        const uint32_t cap = AddVertex(Vec3(0.0f, end.centre, m_g.Z(1.0f) - 0.004f * m_b),
            Vec3(0.0f, 0.0f, -1.0f), Atlas::BodyU(1.0f), Atlas::BodyV(0.5f), SpineWeights(1.0f));

        // A fan from the snout tip to ring 1; AddTriangle fixes the winding.
        for (int j = 0; j < kHalfRing; ++j)
            AddTriangle(rings[0][0], rings[1][j], rings[1][j + 1], kBodyMaterial);
        for (int i = 1; i < kRings; ++i) {
            for (int j = 0; j < kHalfRing; ++j) {
                // Each quad between rings i and i + 1 is split into two triangles.
                AddTriangle(rings[i][j], rings[i + 1][j], rings[i + 1][j + 1], kBodyMaterial);
                AddTriangle(rings[i][j], rings[i + 1][j + 1], rings[i][j + 1], kBodyMaterial);
            }
        }
        for (int j = 0; j < kHalfRing; ++j)
            AddTriangle(rings[kRings][j], cap, rings[kRings][j + 1], kBodyMaterial);
    }
    EndPiece();
}

// Each eye is a spherical cap pushed through the body surface. With eye radius re = 1, bulge =
// 0.35, so the sphere radius is (1 + 0.1225) / 0.7 = 1.604 and reach = asin(0.624) = 0.673 rad.
// The sphere centre sits radius - bulge inside the surface, so the cap stands out by bulge.
void Builder::MakeEyes()
{
    BeginPiece("eyes");
    const Atlas atlas;
    const float re = m_sp.eyeSize * m_b;
    const float bulge = 0.35f * re;
    const float radius = (re * re + bulge * bulge) / (2.0f * bulge);
    const float reach = std::asin(std::min(re / radius, 1.0f));
    const Weights head = SpineWeights(0.0f);
    // Rings past 1 go beyond reach, where the sphere turns back below the surface, so the rim
    // sinks into the body and leaves no gap. The texture radius rho / 1.15 maps the last ring to
    // the cell's edge.
    const float rings[] = {0.0f, 0.3f, 0.55f, 0.8f, 1.0f, 1.15f};
    for (float side : {-1.0f, 1.0f}) {
        const float a = m_g.AngleAtHeight(m_sp.eyeS, m_sp.eyeH);
        const Vec3 surface = m_g.Point(m_sp.eyeS, a, side);
        const Vec3 n = m_g.Normal(m_sp.eyeS, a, side);
        const Vec3 centre = surface - n * (radius - bulge);
        // Forward is +z projected onto the surface's tangent plane; up is across it, flipped to
        // point upward, so the texture is upright on both sides.
        const Vec3 forward = Normalised(Vec3(0, 0, 1) - n * Dot(Vec3(0, 0, 1), n));
        Vec3 up = Cross(n, forward);
        if (up.y < 0.0f)
            up = -up;
        std::vector<std::vector<uint32_t>> grid;
        for (float rho : rings) {
            std::vector<uint32_t> ring;
            // Ring 0 is only the centre vertex; the loop below fans from it.
            const int count = rho == 0.0f ? 1 : kEyeSegments;
            for (int k = 0; k < count; ++k) {
                const float phi = 2.0f * kPi * static_cast<float>(k) / kEyeSegments;
                const float theta = reach * rho;
                const Vec3 dir
                    = n * std::cos(theta) + (forward * std::cos(phi) + up * std::sin(phi)) * std::sin(theta);
                const float r = rho / rings[5];
                ring.push_back(AddVertex(centre + dir * radius, dir,
                    Atlas::U(atlas.eye, 0.5f + 0.5f * r * std::cos(phi)),
                    Atlas::V(atlas.eye, 0.5f - 0.5f * r * std::sin(phi)), head));
            }
            grid.push_back(ring);
        }
        for (int k = 0; k < kEyeSegments; ++k)
            AddTriangle(grid[0][0], grid[1][k], grid[1][(k + 1) % kEyeSegments], kBodyMaterial);
        for (size_t r = 1; r + 1 < grid.size(); ++r) {
            for (int k = 0; k < kEyeSegments; ++k) {
                const int k1 = (k + 1) % kEyeSegments;
                AddTriangle(grid[r][k], grid[r + 1][k], grid[r + 1][k1], kBodyMaterial);
                AddTriangle(grid[r][k], grid[r + 1][k1], grid[r][k1], kBodyMaterial);
            }
        }
    }
    EndPiece();
}

// A fin is two layers of an (na + 1) by (nb + 1) grid. Each layer is offset half the thickness
// along its own normal, so the layers sit apart by the full thickness. Normals come from central
// differences of point, clamped at the edges. They are turned towards hint, and the second layer
// flips them. Weights are the spine weights at the vertex's s with the fin bone mixed in by
// boneShare.
void Builder::MakeSheet(int na, int nb, const std::function<Vec3(float, float)>& point,
    const std::function<float(float)>& thickness, const Vec3& hint, const AtlasCell& cell, int material,
    int bone, const std::function<float(float, float)>& boneShare)
{
    for (float layer : {1.0f, -1.0f}) {
        std::vector<std::vector<uint32_t>> grid(static_cast<size_t>(na + 1));
        for (int i = 0; i <= na; ++i) {
            const float a = static_cast<float>(i) / na;
            for (int j = 0; j <= nb; ++j) {
                const float b = static_cast<float>(j) / nb;
                const float da = 0.5f / na, db = 0.5f / nb;
                const Vec3 pa = point(std::min(a + da, 1.0f), b) - point(std::max(a - da, 0.0f), b);
                const Vec3 pb = point(a, std::min(b + db, 1.0f)) - point(a, std::max(b - db, 0.0f));
                Vec3 n = Normalised(Cross(pa, pb), hint);
                if (Dot(n, hint) < 0.0f)
                    n = -n;
                n = n * layer;
                const Vec3 p = point(a, b);
                const Vec3 at = p + n * (0.5f * thickness(b));
                const Weights w = WithBone(SpineWeights(m_g.S(p.z)), bone, boneShare(a, b));
                grid[static_cast<size_t>(i)].push_back(
                    AddVertex(at, n, Atlas::U(cell, a), Atlas::V(cell, b), w));
            }
        }
        for (int i = 0; i < na; ++i) {
            for (int j = 0; j < nb; ++j) {
                const uint32_t v00 = grid[i][j], v10 = grid[i + 1][j], v01 = grid[i][j + 1],
                               v11 = grid[i + 1][j + 1];
                // Both layers use the same corner order; AddTriangle flips each to agree with its
                // layer's normals.
                AddTriangle(v00, v10, v11, material);
                AddTriangle(v00, v11, v01, material);
            }
        }
    }
}

// a runs across the tail from lower lobe (0) to upper lobe (1), b from base to ray tip. phi fans
// the rays by up to spread either side of straight back, and the outline sets each ray's length.
// Example: forked tail at a = 0.5 reaches 0.48 of tail.length body lengths.
void Builder::MakeCaudal()
{
    BeginPiece("caudal");
    const TailFin& tail = m_sp.tail;
    const Curve outline = TailOutline(tail.kind);
    const BodyGeometry::Section end = m_g.At(1.0f);
    const float half = 0.5f * (end.top - end.bottom) * tail.baseHeight;
    // The base starts 0.03 body lengths ahead of the tail root, inside the body, so no seam opens
    // when the body bends.
    const float z0 = m_g.Z(1.0f) + 0.03f * m_b;
    const float reach = tail.length * m_b;
    auto point = [&](float a, float b) {
        const Vec3 base(
            0.0f, end.centre + half * (2.0f * a - 1.0f), z0 - 0.02f * m_b * (1.0f - std::fabs(2 * a - 1)));
        const float phi = tail.spread * (2.0f * a - 1.0f);
        const float r = reach * outline(a);
        const Vec3 tip = base + Vec3(0.0f, std::sin(phi) * r, -std::cos(phi) * r);
        return Lerp(base, tip, b);
    };
    auto thickness = [&](float b) { return Lerp(0.014f, 0.002f, b) * m_b; };
    m_out.tailRoot = Vec3(0.0f, end.centre, z0);
    // -1 when there are no fin bones; WithBone then keeps the spine weights.
    const auto bone = m_finFrames.count("FinC") ? m_finFrames["FinC"] : -1;
    MakeSheet(12, 5, point, thickness, Vec3(1, 0, 0), Atlas().caudal, kMedianFinMaterial, bone,
        [](float, float b) { return 0.15f + 0.8f * b; });
    EndPiece();
}

void Builder::MakeMedian(const MedianFin& fin, bool below, const AtlasCell& cell, int bone, int material)
{
    const float height = fin.height * m_b;
    // The base sits 0.008 body lengths inside the dorsal or ventral line, so the fin grows out of
    // the skin.
    const float inset = 0.008f * m_b;
    auto point = [&](float a, float b) {
        const float s = Lerp(fin.s0, fin.s1, a);
        const BodyGeometry::Section c = m_g.At(s);
        const Vec3 base(0.0f, below ? c.bottom + inset : c.top - inset, m_g.Z(s));
        const float h = height * fin.profile(a);
        const Vec3 tip = base + Vec3(0.0f, below ? -h : h, -height * fin.sweep(a));
        // Rays bend back a little towards their tips.
        const Vec3 bend(0.0f, 0.0f, -0.08f * h * b * (1.0f - b));
        return Lerp(base, tip, b) + bend;
    };
    auto thickness = [&](float b) { return Lerp(0.012f, 0.0015f, b) * m_b; };
    // Columns grow with the fin's length in s, 40 per unit plus 4, clamped to 4 .. 20. Example: a
    // span of 0.2 gives 12.
    const int na = std::max(4, static_cast<int>(std::round((fin.s1 - fin.s0) * 40.0f)) + 4);
    MakeSheet(std::min(na, 20), 4, point, thickness, Vec3(1, 0, 0), cell, material, bone,
        [](float, float b) { return 0.85f * b; });
}

// Each pectoral grows from the point at height share fin.h, sunk 0.006 body lengths into the body.
// fin.root turns into an angle step through the mean arc length per radian, ArcLength / pi. Its
// rays point along dir, which tilts out by fin.out and down by fin.down.
void Builder::MakePectorals()
{
    const PairedFin& fin = m_sp.pectoral;
    const int material = m_sp.translucentPairs ? kPairedFinMaterial : kMedianFinMaterial;
    BeginPiece("pectoral");
    for (float side : {-1.0f, 1.0f}) {
        const float a0 = m_g.AngleAtHeight(fin.s, fin.h);
        const Vec3 root = m_g.Point(fin.s, a0, side) - m_g.Normal(fin.s, a0, side) * (0.006f * m_b);
        m_out.pectoralRoot[side < 0.0f ? 0 : 1] = root;
        // The root runs along the body surface, upwards and slightly back.
        const float da = fin.root * m_b / std::max(m_g.ArcLength(fin.s) / kPi, 1e-4f);
        // Smaller angles lie nearer the dorsal line, so this direction runs upward along the
        // surface, with a little backward lean added.
        const Vec3 rootDir = Normalised(m_g.Point(fin.s, a0 - da, side) - m_g.Point(fin.s, a0 + da, side)
            + Vec3(0.0f, 0.0f, -0.3f * fin.root * m_b));
        Vec3 dir = Vec3(side * std::sin(fin.out), 0.0f, -std::cos(fin.out));
        dir = Normalised(dir * std::cos(fin.down) + Vec3(0.0f, -std::sin(fin.down), 0.0f));
        const float length = fin.length * m_b;
        auto point = [&](float a, float b) {
            const Vec3 base = root + rootDir * (fin.root * m_b * (0.5f - a));
            const Vec3 fan = rootDir * ((0.5f - a) * length * 0.45f);
            // The rays fan apart: the root's ends reach further out along rootDir, in proportion
            // to the fin's profile.
            const Vec3 tip = base + dir * (length * fin.profile(a)) + fan * fin.profile(a);
            return Lerp(base, tip, b);
        };
        auto thickness = [&](float b) { return Lerp(0.01f, 0.0015f, b) * m_b; };
        const std::string boneName = side < 0.0f ? "FinPL" : "FinPR";
        const int bone = m_finFrames.count(boneName) ? m_finFrames[boneName] : -1;
        // The hint is across the fin sheet, mirrored by side so both fins' first layers face
        // outward alike.
        MakeSheet(6, 4, point, thickness, Cross(rootDir, dir) * side, Atlas().pectoral, material, bone,
            [](float, float b) { return 0.2f + 0.75f * b; });
    }
    EndPiece();
}

// Each pelvic root sits 35% of the half width out from the midline and 15% of the way up from the
// ventral line to the widest line. The rays point back, turned out by fin.out and down by
// fin.down.
void Builder::MakePelvics()
{
    const PairedFin& fin = m_sp.pelvic;
    const int material = m_sp.translucentPairs ? kPairedFinMaterial : kMedianFinMaterial;
    BeginPiece("pelvic");
    for (float side : {-1.0f, 1.0f}) {
        const BodyGeometry::Section c = m_g.At(fin.s);
        const Vec3 root(side * 0.35f * c.half, c.bottom + 0.15f * (c.centre - c.bottom), m_g.Z(fin.s));
        const Vec3 dir = Normalised(Vec3(side * std::sin(fin.out), -std::sin(fin.down), -std::cos(fin.down)));
        const float length = fin.length * m_b;
        auto point = [&](float a, float b) {
            const Vec3 base = root + Vec3(0.0f, 0.0f, fin.root * m_b * (0.5f - a));
            const Vec3 tip = base + dir * (length * fin.profile(a));
            return Lerp(base, tip, b);
        };
        auto thickness = [&](float b) { return Lerp(0.008f, 0.0015f, b) * m_b; };
        // Both sides write the same value, since the root height does not depend on side.
        m_out.pelvicTop = root.y - thickness(0.0f);
        const int bone = m_finFrames.count("FinV") ? m_finFrames["FinV"] : -1;
        MakeSheet(5, 4, point, thickness, Cross(Vec3(0, 0, -1), dir) * side, Atlas().pelvic, material, bone,
            [](float, float b) { return 0.9f * b; });
    }
    EndPiece();
}

void Builder::MakeBarbels()
{
    BeginPiece("barbels");
    const float lip = m_sp.mouthY * m_b;
    for (float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < m_sp.barbels; ++k) {
            // From the corner of the mouth (or the chin), out, down and sweeping back.
            const float s0 = m_sp.jawS * (0.9f - 0.35f * static_cast<float>(k));
            const BodyGeometry::Section c = m_g.At(s0);
            const Vec3 root(
                side * c.half * 0.8f, Lerp(lip, c.bottom, 0.4f * static_cast<float>(k)), m_g.Z(s0));
            const float length = m_sp.barbelLength * m_b * (1.0f - 0.3f * static_cast<float>(k));
            const Vec3 out(side * 0.8f, -0.35f - 0.3f * static_cast<float>(k), 0.2f);
            const Vec3 back(side * 0.3f, -0.2f, -1.0f);
            auto point = [&](float a, float b) {
                // Blending by b squared makes the barbel leave outward and curve back towards its
                // tip.
                const Vec3 along = Normalised(Lerp(out, back, b * b));
                const Vec3 p = root + along * (length * b);
                // a spreads the ribbon vertically, 0.012 body lengths wide at the root and
                // narrowing to nothing at the tip.
                return p + Vec3(0.0f, 1.0f, 0.0f) * (0.012f * m_b * (1.0f - b) * (a - 0.5f));
            };
            auto thickness = [&](float b) { return Lerp(0.01f, 0.003f, b) * m_b; };
            // The share is always 0, so WithBone returns the spine weights and the jaw frame adds
            // nothing here.
            MakeSheet(1, 6, point, thickness, Vec3(0.0f, 0.0f, 1.0f), Atlas().adipose, kBodyMaterial,
                m_finFrames.count("Jaw") ? m_finFrames["Jaw"] : -1, [](float, float) { return 0.0f; });
        }
    }
    EndPiece();
}

void Builder::MakeJaw()
{
    // The lower jaw: the body rings up to the jaw hinge, from the lip line down to the ventral line.
    const float lip = m_sp.mouthY * m_b;
    m_out.jawHinge = Vec3(0.0f, lip, m_g.Z(m_sp.jawS));
    int lastRing = 1;
    // lastRing is the last ring with s at or before the jaw hinge, at least 2. Example: jawS = 0.1
    // gives ring 6 (s = 0.089), since ring 7 lies at 0.113.
    while (lastRing + 1 <= kRings && RingS(lastRing + 1) <= m_sp.jawS)
        ++lastRing;
    lastRing = std::max(lastRing, 2);
    const float s = RingS(lastRing);
    // The lip's angle is measured on the last jaw ring only and used for every ring. Example:
    // lipAngle = pi/2 gives column 6, and columns 6 .. 12 down to the ventral line join the jaw.
    const float lipAngle = m_g.AngleAtHeight(s, m_g.HeightShare(s, lip));
    const int firstColumn
        = std::clamp(static_cast<int>(std::ceil(lipAngle / kPi * kHalfRing)), 1, kHalfRing - 1);

    // The set drops the duplicate indices of the two sides and keeps them ascending. Ring 0, the
    // snout tip, is left out.
    std::set<uint32_t> jaw;
    for (int side = 0; side < 2; ++side) {
        for (int i = 1; i <= lastRing; ++i) {
            for (int j = firstColumn; j <= kHalfRing; ++j)
                jaw.insert(m_rings[side][static_cast<size_t>(i)][static_cast<size_t>(j)]);
        }
    }
    m_out.jaw.assign(jaw.begin(), jaw.end());
    const FishPiece* body = FindPiece(m_out.pieces, "body");
    for (size_t f = body->faceBegin; f < body->faceEnd; ++f) {
        const Face& face = m_model.faces[f];
        // Only faces with all three corners in the jaw become jaw faces.
        if (jaw.count(face.a) && jaw.count(face.b) && jaw.count(face.c))
            m_out.jawFaces.push_back(f);
    }
    Vec3 sum;
    for (uint32_t v : m_out.jaw)
        sum += m_model.vertices[v].position;
    // The mouth is the centroid of the jaw vertices; the max guards an empty set.
    m_out.mouth = sum * (1.0f / static_cast<float>(std::max<size_t>(m_out.jaw.size(), 1)));

    // The jaw bone moves the lower jaw, fading out towards the hinge.
    if (m_finFrames.count("Jaw")) {
        const int frame = m_finFrames["Jaw"];
        for (uint32_t v : m_out.jaw) {
            Vertex& vertex = m_model.vertices[v];
            // The jaw frame's share is 1 minus SmoothStep between 0.5 and 1.05 of jawS, taken at
            // the vertex's s, so its pull fades towards the hinge.
            const float share
                = 1.0f - SmoothStep(m_sp.jawS * 0.5f, m_sp.jawS * 1.05f, m_g.S(vertex.position.z));
            // The vertex's current weights are wrapped back into Weights so WithBone can mix the
            // jaw bone in on top.
            Weights spine;
            for (int k = 0; k < kMaxInfluences; ++k) {
                spine.bone[k] = vertex.bone[k];
                spine.weight[k] = vertex.weight[k];
            }
            const Weights w = WithBone(spine, frame, share);
            for (int k = 0; k < kMaxInfluences; ++k) {
                vertex.bone[k] = w.bone[k];
                vertex.weight[k] = w.weight[k];
            }
        }
    }
}

void Builder::MakeMaterials()
{
    // The materials' indices follow kBodyMaterial, kMedianFinMaterial and kPairedFinMaterial; a
    // textured fish gives all three the same diffuse map.
    const std::string diffuse = m_sp.stem + "-d.tga";
    Material body;
    body.power = 28.0f;
    body.specular = 0.35f;
    Material median;
    median.a = 0.82f;
    median.power = 12.0f;
    median.specular = 0.15f;
    Material paired = median;
    paired.a = 0.78f;
    if (m_sp.textured) {
        body.texture = median.texture = paired.texture = diffuse;
    } else {
        // Without a texture the colours live in the materials.
        const Looks& l = m_sp.looks;
        body.r = l.flank.r;
        body.g = l.flank.g;
        body.b = l.flank.b;
        median.r = l.fin.r;
        median.g = l.fin.g;
        median.b = l.fin.b;
        paired.r = l.fin.r;
        paired.g = l.fin.g;
        paired.b = l.fin.b;
    }
    m_model.materials = {body, median, paired};
    // A material without faces would make no subset, and the subsets would no longer match the
    // material records one to one: drop those.
    std::vector<int> remap(m_model.materials.size(), -1);
    std::vector<Material> kept;
    for (size_t m = 0; m < m_model.materials.size(); ++m) {
        const bool used = std::any_of(m_model.faces.begin(), m_model.faces.end(),
            [m](const Face& f) { return f.material == static_cast<int>(m); });
        if (used) {
            remap[m] = static_cast<int>(kept.size());
            kept.push_back(m_model.materials[m]);
        }
    }
    for (Face& f : m_model.faces)
        f.material = remap[static_cast<size_t>(f.material)];
    m_model.materials = kept;
}

// Copies the given faces with new vertices and one new material whose texture is
// "0000-<name>.tga"; the original faces stay as they were. No faces, no material.
void Builder::AddTag(
    const std::string& name, const std::vector<size_t>& faces, const std::function<Vec3(const Vec3&)>& move)
{
    if (faces.empty())
        return;
    Material tag;
    tag.texture = "0000-" + name + ".tga";
    const int material = static_cast<int>(m_model.materials.size());
    m_model.materials.push_back(tag);
    m_out.tagNames.push_back(name);
    // Copies in ascending order of the original vertices, so every frame of a morph group lists
    // its vertices in the same order.
    std::set<uint32_t> used;
    for (size_t f : faces) {
        used.insert(m_model.faces[f].a);
        used.insert(m_model.faces[f].b);
        used.insert(m_model.faces[f].c);
    }
    std::map<uint32_t, uint32_t> copy;
    for (uint32_t v : used) {
        Vertex vertex = m_model.vertices[v];
        if (move)
            vertex.position = move(vertex.position);
        m_model.vertices.push_back(vertex);
        copy[v] = static_cast<uint32_t>(m_model.vertices.size() - 1);
    }
    // The copies gather here first, because pushing into m_model.faces while face still refers
    // into it could reallocate the vector.
    std::vector<Face> added;
    for (size_t f : faces) {
        const Face& face = m_model.faces[f];
        added.push_back({copy[face.a], copy[face.b], copy[face.c], material});
    }
    m_model.faces.insert(m_model.faces.end(), added.begin(), added.end());
}

void Builder::MakeTags()
{
    // Joins the faces of the named pieces; names with no piece add nothing.
    auto facesOf = [&](std::initializer_list<const char*> names) {
        std::vector<size_t> faces;
        for (const char* name : names) {
            if (const FishPiece* p = FindPiece(m_out.pieces, name)) {
                for (size_t f = p->faceBegin; f < p->faceEnd; ++f)
                    faces.push_back(f);
            }
        }
        return faces;
    };
    // One side of a paired fin: the faces whose first vertex lies on that side.
    auto sideOf = [&](const char* name, float side) {
        std::vector<size_t> faces;
        for (size_t f : facesOf({name})) {
            if (m_model.vertices[m_model.faces[f].a].position.x * side > 0.0f)
                faces.push_back(f);
        }
        return faces;
    };
    // Tag codes mapped to the faces they copy; codes in m_sp.tags matching neither these nor "mo"
    // are skipped.
    const std::map<std::string, std::function<std::vector<size_t>()>> parts = {
        {"ta", [&] { return facesOf({"caudal"}); }},
        {"do", [&] { return facesOf({"dorsal"}); }},
        {"ab", [&] { return facesOf({"anal"}); }},
        {"py", [&] { return facesOf({"pelvic"}); }},
        {"pel", [&] { return sideOf("pectoral", -1.0f); }},
        {"per", [&] { return sideOf("pectoral", 1.0f); }},
        {"ey", [&] { return facesOf({"eyes"}); }},
    };
    for (const std::string& tag : m_sp.tags) {
        if (tag == "mo") {
            // "mo" gives three copies of the lower jaw: closed, and turned down by 0.22 and 0.45
            // rad about the hinge.
            const Vec3 hinge = m_out.jawHinge;
            AddTag("mo1", m_out.jawFaces);
            AddTag("mo2", m_out.jawFaces, [hinge](const Vec3& p) { return RotateAboutX(p, hinge, 0.22f); });
            AddTag("mo3", m_out.jawFaces, [hinge](const Vec3& p) { return RotateAboutX(p, hinge, 0.45f); });
        } else if (parts.count(tag)) {
            AddTag(tag, parts.at(tag)());
        }
    }
    // The custom tag copies the faces of the single piece named by customFins.
    if (!m_sp.customPart.empty())
        AddTag(m_sp.customPart, facesOf({m_sp.customFins.c_str()}));
}

BuiltFish Builder::Build()
{
    m_model.stem = m_sp.stem;
    // Frames come first, because every vertex's weights need the spine chain.
    MakeFrames();
    MakeBody();
    MakeEyes();
    const Atlas atlas;
    // -1 for a fin with no frame, which WithBone treats as no fin bone.
    const auto frame = [&](const char* name) { return m_finFrames.count(name) ? m_finFrames[name] : -1; };
    // Pieces in material order, so each subset is one run of faces: the body's pieces first.
    if (m_sp.barbels > 0)
        MakeBarbels();
    // Barbels and adipose use the body material, so they follow the body and eyes directly;
    // median-fin pieces follow.
    if (m_sp.adipose.present) {
        BeginPiece("adipose");
        MakeMedian(m_sp.adipose, false, atlas.adipose, -1, kBodyMaterial);
        EndPiece();
    }
    if (m_sp.dorsal.present) {
        BeginPiece("dorsal");
        MakeMedian(m_sp.dorsal, false, atlas.dorsal, frame("FinD"), kMedianFinMaterial);
        EndPiece();
    }
    if (m_sp.anal.present) {
        BeginPiece("anal");
        MakeMedian(m_sp.anal, true, atlas.anal, frame("FinA"), kMedianFinMaterial);
        EndPiece();
    }
    MakeCaudal();
    if (m_sp.pectoral.present)
        MakePectorals();
    if (m_sp.pelvic.present)
        MakePelvics();
    // MakeJaw needs the body rings and the "body" piece, so it follows all the geometry.
    MakeJaw();
    // Materials are settled before MakeTags, so the tag materials are appended after the remap and
    // keep their indices.
    MakeMaterials();
    MakeTags();
    return m_out;
}

} // namespace

const FishPiece* BuiltFish::Piece(const std::string& name) const
{
    return FindPiece(pieces, name);
}

BuiltFish BuildFish(const Species& species)
{
    return Builder(species).Build();
}

// Bounding box of every face whose material is the named tag's texture. Returns false, and leaves
// low and high untouched, when none matches.
bool BuiltFish::PartBounds(const std::string& tag, Vec3* low, Vec3* high) const
{
    const std::string texture = "0000-" + tag + ".tga";
    bool found = false;
    for (const Face& f : model.faces) {
        if (model.materials[static_cast<size_t>(f.material)].texture != texture)
            continue;
        for (uint32_t v : {f.a, f.b, f.c}) {
            const Vec3& p = model.vertices[v].position;
            if (!found) {
                *low = *high = p;
                found = true;
            }
            *low = Vec3(std::min(low->x, p.x), std::min(low->y, p.y), std::min(low->z, p.z));
            *high = Vec3(std::max(high->x, p.x), std::max(high->y, p.y), std::max(high->z, p.z));
        }
    }
    return found;
}

// Counts faces whose texture does not start with "0000-", leaving out the tag copies; rfind from
// position 0 is a prefix test.
size_t DrawnTriangles(const BuiltFish& fish)
{
    size_t count = 0;
    for (const Face& f : fish.model.faces) {
        if (fish.model.materials[static_cast<size_t>(f.material)].texture.rfind("0000-", 0) != 0)
            ++count;
    }
    return count;
}

} // namespace fishgen
