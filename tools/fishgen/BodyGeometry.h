#pragma once
// The body surface of a species as a function: s runs from the snout (0) to the tail root (1),
// the angle a around a side from the dorsal line (0) to the ventral line (pi), side -1 is the left
// (-x) and +1 the right. The mesh, its texture coordinates and the painted textures all come from
// here, so the pictures fit the mesh exactly.

#include "tools/fishgen/Species.h"
#include "tools/fishgen/Vec3.h"

namespace fishgen {

class BodyGeometry {
public:
    explicit BodyGeometry(const Species& species);

    struct Section {
        float top = 0.0f, bottom = 0.0f; // y of the dorsal and ventral lines
        float centre = 0.0f; // y of the widest line
        float half = 0.0f; // half width there
    };

    // The model origin lies on the spine line a little behind the first spine frame, at the
    // pectoral fins when they sit further back.
    static float OriginS(const Species& species);

    float BodyLength() const { return m_length; }
    float NoseZ() const { return m_noseZ; }
    float Z(float s) const { return m_noseZ - s * m_length; }
    float S(float z) const { return (m_noseZ - z) / m_length; }

    Section At(float s) const;
    Vec3 Point(float s, float a, float side) const;
    Vec3 Normal(float s, float a, float side) const;
    // The share of the arc from the dorsal line reached at angle a (0 .. 1), and its inverse.
    float ArcShare(float s, float a) const;
    float AngleAtShare(float s, float share) const;
    // The length of the arc from dorsal to ventral line on one side.
    float ArcLength(float s) const;
    // Height share of a point at y: 0 on the ventral line, 1 on the dorsal line.
    float HeightShare(float s, float y) const;
    // The angle on a side where the surface reaches height share h.
    float AngleAtHeight(float s, float h) const;

private:
    const Species& m_species;
    float m_length;
    float m_noseZ;
};

} // namespace fishgen
