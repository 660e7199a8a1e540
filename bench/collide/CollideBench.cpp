// GJK queries per second: fish body boxes against each other and against a camera's view volume,
// the tests the world runs for every pair and every fish each frame.

#include "engine/collide/BoxShape.h"
#include "engine/collide/CollisionObject.h"
#include "engine/collide/FrustumShape.h"
#include "engine/math/Matrix4.h"

#include <benchmark/benchmark.h>

#include <d3dx9math.h>

#include <vector>

namespace {

// Boxes scattered over a cube of the given size around centre, turned every which way.
std::vector<Matrix4> Placements(int count, float spread, const Vector3& centre)
{
    std::vector<Matrix4> places(count);
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (auto& m : places) {
        m.SetRotationAxis(Vector3(next() - 0.5f, next() - 0.5f, next() - 0.5f), next() * 6.28f, true);
        m.SetRow(3,
            centre + Vector3((next() - 0.5f) * spread, (next() - 0.5f) * spread, (next() - 0.5f) * spread));
    }
    return places;
}

void BM_GjkBoxBox(benchmark::State& state)
{
    const BoxShape body(1.0f, 0.5f, 2.0f);
    // Over a few body lengths: about a quarter of the pairs touch.
    const std::vector<Matrix4> places = Placements(64, 6.0f, Vector3(0, 0, 0));
    std::vector<Vector3> directions(64 * 64);
    std::size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const std::size_t a = i & 63, b = (i >> 6) & 63;
        const CollisionObject objectA(&body, &places[a]), objectB(&body, &places[b]);
        hits += objectA.Intersects(objectB, &directions[(a << 6) | b]);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GjkBoxBox);

void BM_GjkBoxFrustum(benchmark::State& state)
{
    Matrix4 projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.785398f, 4.0f / 3.0f, 0.1f, 3000.0f);
    const Matrix4 camera;
    FrustumShape frustum(&camera);
    frustum.Update(projection);
    const BoxShape body(20.0f, 10.0f, 40.0f);
    // In the region ahead of the camera: about half the fish are in view.
    const std::vector<Matrix4> places = Placements(256, 3000.0f, Vector3(0, 0, 1500));
    std::vector<Vector3> directions(places.size());
    std::size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const std::size_t k = i & 255;
        const CollisionObject fish(&body, &places[k]);
        hits += fish.Intersects(frustum.Object(), &directions[k]);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GjkBoxFrustum);

} // namespace

BENCHMARK_MAIN();
