// The fish render passes against the plain material, headless (SDL's offscreen driver, llvmpipe on
// machines without a GPU, 8 llvmpipe threads unless LP_NUM_THREADS says otherwise): 100 fish of
// one species placed in view ahead of the scene's camera, drawn each frame with the scene (sand,
// water surface, fog) at 1280 x 720, first with the pass their flags choose, then with the plain
// effect material in its place. Each case prints its median and 95th-percentile frame times, the
// main thread's CPU time per frame (median), the CPU time of every thread per frame (mean) and the
// render-target switches per frame; at the end a table gives, per pass, the frame time over the
// plain one, the fish's own share (frame minus the scene without fish, which holds only the fish
// the scene spawns itself) over the plain fish's share, and the CPU time per frame over the plain
// one (which a busy machine disturbs less).
// The same again with one fish close up, as the follow camera keeps the fish it follows, so that
// the fish's pixels weigh more than its vertices. --benchmark_filter=Passes/species:6 runs one
// species (both materials, both placements).

#include "aquarium/Fish.h"
#include "aquarium/OceanScene.h"
#include "bench/support/FishInView.h"
#include "bench/support/InstallFolder.h"
#include "engine/io/SceneClock.h"
#include "engine/render/EffectMaterial.h"
#include "engine/render/TextureLoader.h"
#include "fishmodel/MeshNode.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/win32/ClockControl.h"
#include "tests/support/OffscreenDevice.h"

#include <d3d9.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <crtrand.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <tuple>
#include <vector>

namespace {

constexpr int kFish = 100;
constexpr int kWarmUpFrames = 5;
constexpr D3DCOLOR kWaterColour = 0xFF28644E;

const struct {
    const char* stem;
    const char* pass;
} kSpecies[] = {{nullptr, "scene without fish"}, {"KQ1900", "layered, normal-mapped"}, {"KQ4600", "layered"},
    {"KQ5700", "fish lightmap"}, {"KQ6800", "lightmap renderer"}, {"KQ7900", "layers of a fish lightmap"},
    {"KQ8900", "layers of a lightmap renderer"}};

class PassRun {
public:
    PassRun()
    {
        std::error_code error;
        std::filesystem::current_path(tmbench::InstallFolder(), error);
        if (error) {
            std::fprintf(stderr, "bench_passes: no install folder at %s\n", tmbench::InstallFolder().c_str());
            return;
        }
        m_scene = std::make_unique<OceanScene>();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_d3d)
            return;
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(1280, 720);
        if (FAILED(tmtest::CreateOffscreenDevice(m_d3d, &params, &m_device))) {
            m_device = nullptr;
            return;
        }
        D3DSURFACE_DESC desc = {};
        IDirect3DSurface9* target = nullptr;
        if (SUCCEEDED(m_device->GetRenderTarget(0, &target))) {
            target->GetDesc(&desc);
            target->Release();
        }
        m_scene->OnCreateDevice(m_device, desc, 2);
        m_scene->SetFreeRoam(true);
        m_scene->SetAutoSwitchFish(false);
        m_scene->SetWaterColour(kWaterColour);
        m_scene->OnResetDevice(m_device, desc);
    }
    ~PassRun()
    {
        if (m_device) {
            m_scene->OnLostDevice();
            m_scene->OnDestroyDevice();
            m_device->Release();
        }
        m_scene.reset();
        if (m_d3d)
            m_d3d->Release();
    }
    PassRun(const PassRun&) = delete;
    PassRun& operator=(const PassRun&) = delete;

    bool Ready() const { return m_device != nullptr; }

    // count fish of the species at random points of the view 150 to 750 units ahead, or one close
    // up, held still.
    int AddFish(const char* stem, int count, bool close)
    {
        srand(1);
        const SceneCamera& camera = m_scene->Camera();
        const std::string path = std::string("fish\\") + stem + ".kmf";
        int made = 0;
        for (int i = 0; i < count; ++i) {
            StrongHandle<Fish> fish = m_scene->World().CreateFish(path.c_str(), m_device);
            if (!fish)
                continue;
            fish->SetHeld(true);
            if (close)
                tmbench::PlaceClose(*fish, camera);
            else
                tmbench::PlaceInView(*fish, camera);
            ++made;
        }
        return made;
    }
    // Every fish drawn with the plain effect material of its body texture instead.
    void UsePlainMaterial()
    {
        auto* plain = new EffectMaterial;
        plain->DeviceCreated(m_device);
        StrongHandle<Material> material(plain);
        TextureLoader loader;
        bool textured = false;
        for (const StrongHandle<Fish>& fish : m_scene->World().Fishes()) {
            MeshNode& node = *fish->MainMesh();
            if (!textured) {
                for (const MaterialRecord& record : node.MaterialRecords()) {
                    if (record.textureName.find("-d.") != std::string::npos) {
                        // The package's texture is in the cache while the fish hold it.
                        plain->InitFromMaterial(m_device, record, loader);
                        textured = true;
                        break;
                    }
                }
            }
            node.SetMaterial(material);
        }
    }

    // A frame a sixtieth of a second of the scene's time after the last, however long drawing it
    // took: both materials draw the same frames.
    void Frame()
    {
        platform::AdvanceClockMilliseconds(1000.0 / 60);
        m_scene->Update();
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x005555FF, 1.0f, 0);
        if (SUCCEEDED(m_device->BeginScene())) {
            m_scene->Render(m_device);
            m_device->EndScene();
        }
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    void Finish() { tmtest::WaitForDrawing(m_device); }
    unsigned long long TargetSwitches() const
    {
        return platform::d3d9::GetDeviceCounters(m_device).targetSwitches;
    }

private:
    std::unique_ptr<OceanScene> m_scene;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

// CPU time the calling thread (CLOCK_THREAD_CPUTIME_ID) or the process (every thread,
// llvmpipe's too: CLOCK_PROCESS_CPUTIME_ID) has used so far, in seconds.
double CpuSeconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Median frame times and CPU times per frame by species index and material (0 pass, 1 plain).
struct CaseTimes {
    double median = 0, cpu = 0;
};
// By species, material (0 pass, 1 plain) and placement (0 a hundred in view, 1 one close up).
std::map<std::tuple<int, int, int>, CaseTimes>& Medians()
{
    static std::map<std::tuple<int, int, int>, CaseTimes> medians;
    return medians;
}

void Passes(benchmark::State& state)
{
    const int species = static_cast<int>(state.range(0));
    const bool plain = state.range(1) != 0;
    const bool close = state.range(2) != 0;
    const int count = close ? 1 : kFish;
    // The scene's time is the test clock's, moved on by hand from the same reading for every case:
    // on the real clock a slower material's frames moved the camera further, so its fish left the
    // view sooner and the two materials were timed over different pictures.
    platform::ManualClockScope clock(1000000000000LL);
    SceneClock::Instance().Start(30);
    PassRun run;
    if (!run.Ready()) {
        state.SkipWithError("no device or no install folder");
        return;
    }
    const char* stem = kSpecies[species].stem;
    if (stem && run.AddFish(stem, count, close) != count) {
        state.SkipWithError("the species could not be made");
        return;
    }
    if (plain)
        run.UsePlainMaterial();
    for (int i = 0; i < kWarmUpFrames; ++i)
        run.Frame();
    run.Finish();
    std::vector<double> milliseconds, mainThread;
    const unsigned long long switchesAtStart = run.TargetSwitches();
    const double cpuAtStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double threadAtStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        run.Frame();
        mainThread.push_back((CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadAtStart) * 1000.0);
        run.Finish();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        milliseconds.push_back(seconds * 1000.0);
        state.SetIterationTime(seconds);
    }
    if (milliseconds.empty())
        return;
    const double median = Percentile(milliseconds, 0.5);
    const double frames = static_cast<double>(milliseconds.size());
    const double switches = static_cast<double>(run.TargetSwitches() - switchesAtStart) / frames;
    const double cpu = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuAtStart) * 1000.0 / frames;
    Medians()[{species, plain ? 1 : 0, close ? 1 : 0}] = {median, cpu};
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
    state.counters["main_ms"] = Percentile(mainThread, 0.5);
    state.counters["cpu_ms"] = cpu;
    state.counters["switches"] = switches;
    std::printf("%s (%s), %s, %s: median %.1f ms, 95th percentile %.1f ms, main thread %.1f ms of CPU, %.1f "
                "ms of CPU in all threads, %.1f target switches a frame\n",
        stem ? stem : "-", kSpecies[species].pass, close ? "one close up" : "100 in view",
        plain ? "plain material" : "its pass", median, Percentile(milliseconds, 0.95),
        Percentile(mainThread, 0.5), cpu, switches);
}
// Every species with its pass and with the plain material, a hundred in view and one close up.
void PassCases(benchmark::internal::Benchmark* cases)
{
    cases->ArgNames({"species", "plain", "close"});
    for (int close = 0; close < 2; ++close) {
        cases->Args({0, 0, close});
        for (int species = 1; species < static_cast<int>(std::size(kSpecies)); ++species) {
            cases->Args({species, 0, close});
            cases->Args({species, 1, close});
        }
    }
}
BENCHMARK(Passes)->Apply(PassCases)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatios()
{
    const auto& medians = Medians();
    for (int close = 0; close < 2; ++close) {
        const auto empty = medians.find({0, 0, close});
        std::printf("\n%s\n%-8s %-32s %10s %10s %8s %12s %10s\n",
            close ? "one fish close up" : "100 fish in view", "species", "pass", "pass ms", "plain ms",
            "ratio", "fish ratio", "CPU ratio");
        for (int species = 1; species < static_cast<int>(std::size(kSpecies)); ++species) {
            const auto pass = medians.find({species, 0, close});
            const auto plain = medians.find({species, 1, close});
            if (pass == medians.end() || plain == medians.end())
                continue;
            double fishRatio = 0;
            if (empty != medians.end() && plain->second.median > empty->second.median)
                fishRatio = (pass->second.median - empty->second.median)
                    / (plain->second.median - empty->second.median);
            std::printf("%-8s %-32s %10.1f %10.1f %8.2f %12.2f %10.2f\n", kSpecies[species].stem,
                kSpecies[species].pass, pass->second.median, plain->second.median,
                pass->second.median / plain->second.median, fishRatio, pass->second.cpu / plain->second.cpu);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "8", 0);
    benchmark::AddCustomContext("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS"));
    const std::string renderer = tmtest::RendererName();
    if (!renderer.empty())
        benchmark::AddCustomContext("renderer", renderer);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
