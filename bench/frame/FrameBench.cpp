// The screensaver's frame loop with the scene only, headless (SDL's offscreen driver, llvmpipe on
// machines without a GPU), from the install folder's data: per frame the scene's update (with the
// world's paced step on the real clock), the clear, the scene's render (sand, water surface, fog)
// and Present, as the saver runs them. It runs at 1280 x 720 and at the 300 x 200 of a preview,
// each with pacing off (the IMMEDIATE presentation interval) and on (DEFAULT: Present holds
// frames to the display's refresh, which the offscreen display does not do itself). Each frame is
// timed on its own; a run prints the median and 95th-percentile frame times, the frames per
// second and the process's CPU time per second (every thread, llvmpipe's included), with the
// llvmpipe thread count (LP_NUM_THREADS, pinned to 2 unless set). Beside them, figures that a busy
// machine disturbs less: the main thread's CPU time per frame (median; waits for llvmpipe's
// threads are not in it) and the render-target switches, clears and draws the device hands its
// renderer per frame. One case alone:
// --benchmark_filter=SceneFrame/width:300/height:200/paced:1 (or a part of it, as paced:0).
//
// SceneFrameFish adds fish at 1280 x 720 without pacing: 0, 100 and 1000 of them (1000 for fewer
// frames), the shipped species in turn, placed in view ahead of the camera, animated and drawn by
// the world each frame.
// It prints the fish triangles drawn per frame beside the frame times, so the cost per million
// triangles shows. --benchmark_filter=SceneFrameFish/fish:1000 runs one count.
//
// DefaultAquarium is the aquarium as it runs: the shipped settings (their water colour, follow
// interval and light cycle) and the tank as the species cycle fills it, at 1280 x 720 without
// pacing. Each tank starts as in a new process, so it is the same whatever ran before it. Before
// timing, four minutes of scene time pass in steps of 1/30 s (the frame's update only), so groups
// have come and gone; then every timed frame moves the clock on by 1/60 s, so the tank lives on as
// it would at 60 frames per second, whatever the machine manages. It prints the
// fish, groups and stage it timed beside the frame times. The same tanks again at the 300 x 200 of
// a preview print the CPU time of a frame and what it comes to at 60 frames per second (in cores):
// unlike the paced scene case, the tank and its camera are the same from run to run.
// --benchmark_filter=DefaultAquarium (or DefaultAquarium/tank:1/width:300 for one case).

#include "aquarium/BubbleEmitter.h"
#include "aquarium/Fish.h"
#include "aquarium/LightCycle.h"
#include "aquarium/OceanScene.h"
#include "aquarium/Satiety.h"
#include "bench/support/FishInView.h"
#include "bench/support/InstallFolder.h"
#include "engine/io/SceneClock.h"
#include "engine/math/NoiseRing.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/MeshNode.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/win32/ClockControl.h"
#include "services/UserSetRecord.h"
#include "tests/support/OffscreenDevice.h"

#include <d3d9.h>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <crtrand.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWarmUpFrames = 30;
// The settings' default water colour, as the saver hands it over.
constexpr D3DCOLOR kWaterColour = 0xFF28644E;

// The scene on a device of one size and presentation interval, for one benchmark case.
class SceneRun {
public:
    SceneRun(UINT width, UINT height, UINT presentationInterval)
    {
        std::error_code error;
        std::filesystem::current_path(tmbench::InstallFolder(), error);
        if (error) {
            std::fprintf(stderr, "bench_frame: no install folder at %s\n", tmbench::InstallFolder().c_str());
            return;
        }
        m_scene = std::make_unique<OceanScene>();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_d3d)
            return;
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(width, height);
        params.PresentationInterval = presentationInterval;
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
        // The saver's device creation and first reset, as far as the scene is concerned.
        m_scene->OnCreateDevice(m_device, desc, 2);
        m_scene->SetFreeRoam(true);
        m_scene->SetAutoSwitchFish(true);
        m_scene->SetFollowInterval(40.0f);
        m_scene->SetWaterColour(kWaterColour);
        m_scene->OnResetDevice(m_device, desc);
    }
    ~SceneRun()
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
    SceneRun(const SceneRun&) = delete;
    SceneRun& operator=(const SceneRun&) = delete;

    bool Ready() const { return m_device != nullptr; }

    // count fish, the species of the fish folder in turn, each placed at a random point of the
    // camera's view 150 to 750 units ahead, heading anywhere across it. The number made.
    int AddFish(int count)
    {
        std::vector<std::string> species;
        std::error_code error;
        for (const auto& entry :
            std::filesystem::directory_iterator(tmbench::InstallFolder() / "fish", error)) {
            if (entry.path().extension() == ".kmf")
                species.push_back(entry.path().filename().string());
        }
        std::sort(species.begin(), species.end());
        if (species.empty())
            return 0;
        srand(1);
        const SceneCamera& camera = m_scene->Camera();
        int made = 0;
        for (int i = 0; i < count; ++i) {
            const std::string path = "fish\\" + species[static_cast<size_t>(i) % species.size()];
            StrongHandle<Fish> fish = m_scene->World().CreateFish(path.c_str(), m_device);
            if (!fish)
                continue;
            tmbench::PlaceInView(*fish, camera);
            ++made;
        }
        return made;
    }
    // The triangles of the fish meshes the world draws in a frame.
    size_t FishTriangles()
    {
        size_t triangles = 0;
        for (const StrongHandle<Fish>& fish : m_scene->World().Fishes()) {
            const StrongHandle<MeshNode>& node = fish->MainMesh();
            if (node && node->Mesh() && node->Mesh()->Mesh())
                triangles += node->Mesh()->Mesh()->GetNumFaces();
        }
        return triangles;
    }

    // One frame of the loop.
    void Frame()
    {
        m_scene->Update();
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x005555FF, 1.0f, 0);
        if (SUCCEEDED(m_device->BeginScene())) {
            m_scene->Render(m_device);
            m_device->EndScene();
        }
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Waits for everything drawn so far: reading the back buffer waits for it.
    void Finish() { tmtest::WaitForDrawing(m_device); }

    OceanScene& Scene() { return *m_scene; }
    platform::d3d9::DeviceCounters Counters() const { return platform::d3d9::GetDeviceCounters(m_device); }

private:
    std::unique_ptr<OceanScene> m_scene;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index
        = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

// CPU time the process has used so far, in seconds, all its threads together.
double ProcessCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU time the calling thread has used so far, in seconds.
double ThreadCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FrameTimes {
    double median = 0, p95 = 0, fps = 0, cpuPerSecond = 0;
    double mainThreadMs = 0; // median main-thread CPU time of a frame
    double switches = 0, clears = 0, draws = 0; // per frame
    size_t frames = 0;
};

// Times every frame of the benchmark's iterations, after a warm-up. step, when set, runs before
// each frame (moving a manual clock on) outside the times.
template <typename Step>
FrameTimes TimeFrames(benchmark::State& state, SceneRun& run, int warmUpFrames, Step step)
{
    FrameTimes times;
    for (int i = 0; i < warmUpFrames; ++i) {
        step();
        run.Frame();
    }
    run.Finish();

    std::vector<double> milliseconds, mainThread;
    const double cpuAtStart = ProcessCpuSeconds();
    const platform::d3d9::DeviceCounters countsAtStart = run.Counters();
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        const double threadAtStart = ThreadCpuSeconds();
        run.Frame();
        mainThread.push_back((ThreadCpuSeconds() - threadAtStart) * 1000.0);
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - last).count();
        milliseconds.push_back(seconds * 1000.0);
        state.SetIterationTime(seconds);
        last = now;
    }
    run.Finish();
    const double cpu = ProcessCpuSeconds() - cpuAtStart;
    const platform::d3d9::DeviceCounters counts = run.Counters();
    if (milliseconds.empty())
        return times;
    times.median = Percentile(milliseconds, 0.5);
    times.p95 = Percentile(milliseconds, 0.95);
    times.mainThreadMs = Percentile(mainThread, 0.5);
    double total = 0;
    for (double ms : milliseconds)
        total += ms;
    times.frames = milliseconds.size();
    const double frames = static_cast<double>(times.frames);
    times.fps = 1000.0 * frames / total;
    times.cpuPerSecond = cpu / (total / 1000.0);
    times.switches = static_cast<double>(counts.targetSwitches - countsAtStart.targetSwitches) / frames;
    times.clears = static_cast<double>(counts.clears - countsAtStart.clears) / frames;
    times.draws = static_cast<double>(counts.draws - countsAtStart.draws) / frames;
    state.counters["median_ms"] = times.median;
    state.counters["p95_ms"] = times.p95;
    state.counters["fps"] = times.fps;
    state.counters["cpu_s_per_s"] = times.cpuPerSecond;
    state.counters["main_ms"] = times.mainThreadMs;
    state.counters["switches"] = times.switches;
    return times;
}

FrameTimes TimeFrames(benchmark::State& state, SceneRun& run, int warmUpFrames = kWarmUpFrames)
{
    return TimeFrames(state, run, warmUpFrames, [] {});
}

// The figures every case prints after its own.
void PrintTimes(const FrameTimes& t)
{
    std::printf("median %.2f ms, 95th percentile %.2f ms, %.1f frames per second, %.2f s of CPU time per "
                "second; main thread %.2f ms of CPU a frame; per frame %.1f target switches, %.1f clears, "
                "%.1f draws\n",
        t.median, t.p95, t.fps, t.cpuPerSecond, t.mainThreadMs, t.switches, t.clears, t.draws);
}

const char* LlvmpipeThreads()
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads ? threads : "(unset)";
}

void SceneFrame(benchmark::State& state)
{
    const UINT width = static_cast<UINT>(state.range(0));
    const UINT height = static_cast<UINT>(state.range(1));
    const bool paced = state.range(2) != 0;
    SceneRun run(width, height, paced ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE);
    if (!run.Ready()) {
        state.SkipWithError("no device or no install folder");
        return;
    }
    const FrameTimes t = TimeFrames(state, run);
    if (t.frames == 0)
        return;
    std::printf("frame %ux%u, pacing %s, %zu frames, LP_NUM_THREADS=%s: ", width, height,
        paced ? "on" : "off", t.frames, LlvmpipeThreads());
    PrintTimes(t);
}
BENCHMARK(SceneFrame)
    ->ArgNames({"width", "height", "paced"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({300, 200, 0})
    ->Args({300, 200, 1})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void SceneFrameFish(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The scene's time moves a sixtieth of a second a frame on the test clock: on the real clock the
    // fish swam as far in a frame as the frame took, so a slower frame drew them further on.
    platform::ManualClockScope clock(1000000000000LL);
    SceneClock::Instance().Start(30);
    SceneRun run(1280, 720, D3DPRESENT_INTERVAL_IMMEDIATE);
    if (!run.Ready()) {
        state.SkipWithError("no device or no install folder");
        return;
    }
    const int made = run.AddFish(count);
    if (made != count) {
        state.SkipWithError("the fish folder's species could not all be made");
        return;
    }
    const size_t triangles = run.FishTriangles();
    // A thousand fish take long a frame: fewer frames to warm up.
    const FrameTimes t = TimeFrames(state, run, count >= 1000 ? 3 : kWarmUpFrames,
        [] { platform::AdvanceClockMilliseconds(1000.0 / 60); });
    if (t.frames == 0)
        return;
    state.counters["fish_triangles"] = static_cast<double>(triangles);
    std::printf("frame 1280x720, %d fish, %zu fish triangles a frame, %zu frames, LP_NUM_THREADS=%s: ", made,
        triangles, t.frames, LlvmpipeThreads());
    PrintTimes(t);
}
BENCHMARK(SceneFrameFish)
    ->ArgNames({"fish"})
    ->Arg(0)
    ->Arg(100)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SceneFrameFish)
    ->ArgNames({"fish"})
    ->Arg(1000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void DefaultAquarium(benchmark::State& state)
{
    // The scene's time is the test clock's, moved on by hand. The world seeds its random numbers
    // from the clock, so each tank starts the clock at its own fixed time: runs of one tank compare,
    // and the tanks show how much the frame depends on what swims in view.
    const int64_t tank = state.range(0);
    const UINT width = static_cast<UINT>(state.range(1));
    const UINT height = static_cast<UINT>(state.range(2));
    platform::ManualClockScope clock(tank * 1000000000000LL);
    // What a new process would start with, whatever ran before in this one: the scene clock from
    // now, no bubbles, fish serials from 1, and (once the world has seeded the random numbers from
    // the clock) the scene's noise drawn from them. So a tank is the same with any filter.
    SceneClock::Instance().Start(30);
    BubbleEmitter::Instance().Clear();
    Satiety::RestartSerials();
    ResetUserSettings();
    g_LightCycle.Attach(&g_UserSet->light);
    SceneRun run(width, height, D3DPRESENT_INTERVAL_IMMEDIATE);
    if (!run.Ready()) {
        state.SkipWithError("no device or no install folder");
        return;
    }
    BuildSceneNoiseRings();
    OceanScene& scene = run.Scene();
    scene.SetFollowInterval(static_cast<float>(g_UserSet->followInterval));
    const uint32_t phase0 = g_UserSet->light.mainColours[0];
    scene.SetWaterColour(0xFF000000 | (phase0 & 0xFF) << 16 | (phase0 & 0xFF00) | (phase0 >> 16 & 0xFF));
    // The first frame starts the species cycle; then four minutes of the tank.
    run.Frame();
    for (int i = 0; i < 4 * 60 * 30; ++i) {
        platform::AdvanceClockMilliseconds(1000.0 / 30);
        scene.Update();
    }
    const size_t fish = scene.World().Fishes().size();
    std::string species;
    for (const auto& one : scene.World().Fishes()) {
        if (!species.empty())
            species += ' ';
        species += one->GetName();
    }
    const size_t groups = scene.Roster().Groups().size();
    const int stage = scene.CycleStage();

    const FrameTimes t
        = TimeFrames(state, run, kWarmUpFrames, [] { platform::AdvanceClockMilliseconds(1000.0 / 60); });
    if (t.frames == 0)
        return;
    state.counters["fish"] = static_cast<double>(fish);
    std::printf("default aquarium %ux%u, tank %d, stage %d, %zu groups, %zu fish (%s), %zu frames, "
                "LP_NUM_THREADS=%s: ",
        width, height, static_cast<int>(tank), stage, groups, fish, species.c_str(), t.frames,
        LlvmpipeThreads());
    PrintTimes(t);
    // Every thread's CPU time in a frame, and the cores that takes when frames come 60 a second.
    const double cpuPerFrame = t.fps > 0 ? t.cpuPerSecond / t.fps : 0;
    state.counters["cores_at_60"] = cpuPerFrame * 60.0;
    std::printf("  CPU time a frame %.2f ms: %.2f cores at 60 frames a second\n", cpuPerFrame * 1000.0,
        cpuPerFrame * 60.0);
}
BENCHMARK(DefaultAquarium)
    ->ArgNames({"tank", "width", "height"})
    ->ArgsProduct({benchmark::CreateDenseRange(1, 6, 1), {1280}, {720}})
    ->ArgsProduct({benchmark::CreateDenseRange(1, 6, 1), {300}, {200}})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Headless, with llvmpipe's thread count pinned so that runs compare.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::AddCustomContext("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS"));
    benchmark::AddCustomContext("frame", "scene only");
    const std::string renderer = tmtest::RendererName();
    if (!renderer.empty())
        benchmark::AddCustomContext("renderer", renderer);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
