#pragma once
// A sphere of radius r round the origin: a pole at the top and one at the bottom and n - 1 rings
// between them, each of 2n + 1 vertices (the first and last coincide, with u 1 and 0);
// (n - 1)(2n + 1) + 2 vertices and 12n(n - 1) indices. Fewer than 2 segments make no sphere: the
// shape stays empty.

#include "engine/render/PrimitiveMesh.h"

class SphereMesh : public PrimitiveMesh {
public:
    SphereMesh(uint32_t segments, float radius);
};
