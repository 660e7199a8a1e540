// The behaviour update of the fish (each fish's agent deciding and steering: avoidance of the box,
// the sand and its neighbours, schooling, hunting and the items' own goals) per fish per frame, in
// microseconds, at 10, 100 and 1000 fish in one world. The fish are the install folder's species
// in turn, made on the null renderer, spread at random through a volume and left to swim at 30
// frames a second on a manual clock; only the agents' updates are timed, the bodies move between
// the timed passes. Two volumes: the scene's whole tank (30000 x 900 x 30000, sparse) and a crowd
// in front of the camera (2000 x 600 x 2000), where a thousand fish have dozens of neighbours each.
// The target: under 10 microseconds a fish at 1000 fish.
// --benchmark_filter=Behaviour/fish:1000 runs one count.

#include "aquarium/Fish.h"
#include "aquarium/FishAgent.h"
#include "aquarium/OceanWorld.h"
#include "bench/support/InstallFolder.h"
#include "engine/io/SceneClock.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/win32/ClockControl.h"
#include "tests/support/OffscreenDevice.h"

#include <d3d9.h>
#include <d3dx9.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <crtrand.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kFrameNanoseconds = 33333333;

float Random()
{
    return static_cast<float>(rand()) / 32767.0f;
}

// A world of count fish in a box of the given size, on the null renderer.
class Tank {
public:
    Tank(int count, const Vector3& size) : m_clock(1000000000ull)
    {
        std::error_code error;
        std::filesystem::current_path(tmbench::InstallFolder(), error);
        if (error) {
            std::fprintf(
                stderr, "bench_behaviour: no install folder at %s\n", tmbench::InstallFolder().c_str());
            return;
        }
        platform::d3d9::UseNullRenderer(true);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(64, 64);
        if (!m_d3d || FAILED(tmtest::CreateOffscreenDevice(m_d3d, &params, &m_device))) {
            m_device = nullptr;
            return;
        }
        D3DXCreateEffectPool(&m_pool);
        SceneClock::Instance().Start(30);
        m_world = std::make_unique<OceanWorld>();
        m_world->OnCreateDevice(m_device, m_pool);
        Matrix4 box;
        box.ScaleAxes(size.x, size.y, size.z);
        box.SetRow(3, Vector3(0, -550, 0));
        m_world->SetBoxMatrix(box);

        std::vector<std::string> species;
        for (const auto& entry : std::filesystem::directory_iterator("fish", error)) {
            if (entry.path().extension() == ".kmf")
                species.push_back(entry.path().filename().string());
        }
        std::sort(species.begin(), species.end());
        srand(1);
        for (int i = 0; i < count && !species.empty(); ++i) {
            const std::string path = "fish\\" + species[static_cast<size_t>(i) % species.size()];
            StrongHandle<Fish> fish = m_world->CreateFish(path.c_str(), m_device);
            if (!fish)
                continue;
            Matrix4 place;
            place.RotateY(Random() * 6.2831855f, false);
            place.SetRow(3,
                Vector3((Random() - 0.5f) * size.x * 0.9f, -550 + (Random() - 0.5f) * size.y * 0.9f,
                    (Random() - 0.5f) * size.z * 0.9f));
            fish->SetMatrix(place);
            m_fish.push_back(fish);
        }
        // Under way: schools formed, the first hunts begun.
        for (int i = 0; i < 150; ++i) {
            Tick();
            m_world->Update();
        }
    }
    ~Tank()
    {
        m_fish.clear();
        if (m_world) {
            m_world->OnDestroyDevice();
            m_world.reset();
        }
        if (m_pool)
            m_pool->Release();
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        platform::d3d9::UseNullRenderer(false);
    }
    Tank(const Tank&) = delete;
    Tank& operator=(const Tank&) = delete;

    bool Ready() const { return m_world && !m_fish.empty(); }
    size_t Count() const { return m_fish.size(); }

    void Tick()
    {
        platform::AdvanceClock(kFrameNanoseconds);
        SceneClock::Instance().Tick(0);
    }
    // One frame: every agent decides and steers (timed; seconds returned), then every body moves.
    double Frame()
    {
        Tick();
        const auto start = std::chrono::steady_clock::now();
        for (const StrongHandle<Fish>& fish : m_fish)
            fish->Agent().Update(*fish->Body());
        const auto end = std::chrono::steady_clock::now();
        for (const StrongHandle<Fish>& fish : m_fish) {
            fish->Body()->UpdateAnimation();
            Matrix4 world;
            fish->Body()->GetMatrix(world);
            fish->SetMatrix(world);
        }
        return std::chrono::duration<double>(end - start).count();
    }

private:
    platform::ManualClockScope m_clock;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    ID3DXEffectPool* m_pool = nullptr;
    std::unique_ptr<OceanWorld> m_world;
    std::vector<StrongHandle<Fish>> m_fish;
};

void RunBehaviour(benchmark::State& state, const Vector3& size)
{
    Tank tank(static_cast<int>(state.range(0)), size);
    if (!tank.Ready()) {
        state.SkipWithError("no install folder or no fish");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(tank.Frame());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tank.Count()));
    state.counters["us_per_fish"] = benchmark::Counter(static_cast<double>(state.iterations() * tank.Count()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_BehaviourTank(benchmark::State& state)
{
    RunBehaviour(state, Vector3(30000, 900, 30000));
}

void BM_BehaviourCrowd(benchmark::State& state)
{
    RunBehaviour(state, Vector3(2000, 600, 2000));
}

} // namespace

BENCHMARK(BM_BehaviourTank)
    ->ArgName("fish")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BehaviourCrowd)
    ->ArgName("fish")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
