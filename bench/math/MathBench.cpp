// Throughput of the hot math: matrix products (every frame, per fish and per bone) and
// quaternion slerp (every animation sample).

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <benchmark/benchmark.h>

#include <d3dx9math.h>

#include <vector>

namespace {

// Times the engine's matrix product and quaternion slerp against the D3DX functions on the same
// inputs. Each benchmark builds 256 fixed inputs once, outside the timed loop, then each iteration
// combines entry i with a later entry, wrapping the index, and hands the result to DoNotOptimize
// so the compiler cannot drop the call. Items processed equal iterations, so the reported rate is
// operations per second.
std::vector<Matrix4> MakeMatrices(int count)
{
    std::vector<Matrix4> matrices(count);
    for (int i = 0; i < count; ++i) {
        // Axis and angle both vary with i, so the inputs differ from each other; the angle grows
        // by 0.01 per entry, so entry 0's angle is zero.
        matrices[i].SetRotationAxis(Vector3(1.0f, 0.3f * i, -0.5f), 0.01f * i, true);
        // Row 3 also varies with i, so no two matrices are equal even where their rotations are
        // close.
        matrices[i].SetRow(3, Vector3(static_cast<float>(i), 2.0f, -1.0f));
    }
    return matrices;
}

void BM_MultiplyMatrices(benchmark::State& state)
{
    const std::vector<Matrix4> matrices = MakeMatrices(256);
    Matrix4 out;
    std::size_t i = 0;
    for (auto _ : state) {
        // Masking with 255 keeps both indices in 0..255 because the table holds exactly 256
        // entries; at i = 255 the pair is entries 255 and 0.
        MultiplyMatrices(out, matrices[i & 255], matrices[(i + 1) & 255]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MultiplyMatrices);

void BM_D3DXMatrixMultiply(benchmark::State& state)
{
    const std::vector<Matrix4> matrices = MakeMatrices(256);
    D3DXMATRIX out;
    std::size_t i = 0;
    for (auto _ : state) {
        D3DXMatrixMultiply(&out, &matrices[i & 255], &matrices[(i + 1) & 255]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_D3DXMatrixMultiply);

std::vector<Quaternion> MakeRotations(int count)
{
    std::vector<Quaternion> rotations(count);
    for (int i = 0; i < count; ++i)
        rotations[i].SetRotationAxis(0.05f * i, Vector3(0.2f * i, 1.0f, 0.4f));
    return rotations;
}

void BM_QuaternionSlerp(benchmark::State& state)
{
    const std::vector<Quaternion> rotations = MakeRotations(256);
    Quaternion out;
    std::size_t i = 0;
    for (auto _ : state) {
        // The second rotation is seven entries ahead: at i = 250 this slerps entry 250 toward
        // entry 1, always at the fraction 0.37.
        out.Slerp(rotations[i & 255], rotations[(i + 7) & 255], 0.37f);
        benchmark::DoNotOptimize(out);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuaternionSlerp);

void BM_D3DXQuaternionSlerp(benchmark::State& state)
{
    const std::vector<Quaternion> rotations = MakeRotations(256);
    D3DXQUATERNION out;
    std::size_t i = 0;
    for (auto _ : state) {
        D3DXQuaternionSlerp(&out, &rotations[i & 255], &rotations[(i + 7) & 255], 0.37f);
        benchmark::DoNotOptimize(out);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_D3DXQuaternionSlerp);

} // namespace

// Supplies main, which parses the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
