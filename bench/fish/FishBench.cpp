// The animation and body update of one fish per frame, in microseconds: a spine fish (the barb,
// species 1100) and a rigid fish (species 2300), each read from the install folder's package, set
// on its way and stepped at 30 frames a second on a manual clock. One iteration is one frame of
// one fish: steering, the body's step and the animator (mixer, skeleton or node pose, combined
// matrices). The parts are timed apart too: the skeleton's simulation alone and the animator alone.
// The target: well under 20 microseconds a fish, so that a thousand fish leave the frame to the
// renderer.

#include "bench/support/InstallFolder.h"
#include "engine/io/PackSource.h"
#include "engine/io/SceneClock.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/ModelAnimator.h"
#include "fishmodel/ModelFileLoader.h"
#include "fishmodel/RigidFishBody.h"
#include "fishmodel/SpineFishBody.h"
#include "fishmodel/XSceneLoader.h"
#include "platform/win32/ClockControl.h"
#include "platform/win32/HostPath.h"

#include <benchmark/benchmark.h>

#include <crtrand.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr uint64_t kFrameNanoseconds = 33333333;

// One fish of a species: its frames, attributes, body and animator, swimming.
class FishRun {
public:
    FishRun(const char* stem, bool spine) : m_clock(1000000000ull)
    {
        SceneClock::Instance().Start(30);
        srand(1);
        const std::filesystem::path pack = tmbench::InstallFolder() / "fish" / (std::string(stem) + ".kmf");
        PackSource source(platform::WindowsPath(pack.string()).c_str());
        if (!source.Pack()) {
            std::fprintf(stderr, "bench_fish: no package at %s\n", pack.c_str());
            return;
        }
        ModelFileLoader files;
        source.Accept(files);
        if (files.attributeBytes)
            m_attributes.Parse(files.attributeBytes->data, static_cast<size_t>(files.attributeBytes->size));
        XSceneLoader loader;
        std::unique_ptr<AnimationSetList> sets;
        if (FAILED(loader.Load(source, nullptr, &m_root, &sets)) || !m_root)
            return;
        if (files.animationSets)
            sets = std::move(files.animationSets);
        if (spine)
            m_body = std::make_unique<SpineFishBody>(m_root);
        else
            m_body = std::make_unique<RigidFishBody>(m_root);
        m_animator = std::make_unique<ModelAnimator>(std::move(sets));
        m_animator->SetRootFrame(m_root);
        RefPtr<AnimationSource> pose;
        m_body->GetNode(pose);
        m_animator->SetMotionSet(pose);
        m_body->SetAttributes(&m_attributes);
        m_body->SetMatrix(Matrix4());
        for (int i = 0; i < 60; ++i)
            Frame();
    }
    bool Ready() const { return m_body && m_animator; }

    void Tick()
    {
        platform::AdvanceClock(kFrameNanoseconds);
        SceneClock::Instance().Tick(0);
    }
    // One frame: steered gently round, the body's step, the animator.
    void Frame()
    {
        Tick();
        m_body->Steer(Vector3(0.3f, 0, 1), -1);
        m_body->UpdateAnimation();
        m_animator->Update();
    }
    RigidFishBody& Body() { return *m_body; }
    ModelAnimator& Animator() { return *m_animator; }

private:
    platform::ManualClockScope m_clock;
    FishAttributes m_attributes;
    StrongHandle<MeshFrame> m_root;
    std::unique_ptr<RigidFishBody> m_body;
    std::unique_ptr<ModelAnimator> m_animator;
};

void RunFrames(benchmark::State& state, const char* stem, bool spine)
{
    FishRun fish(stem, spine);
    if (!fish.Ready()) {
        state.SkipWithError("no install folder or no model");
        return;
    }
    for (auto _ : state)
        fish.Frame();
    state.SetItemsProcessed(state.iterations());
}

void BM_SpineFishFrame(benchmark::State& state)
{
    RunFrames(state, "KQ1100", true);
}
BENCHMARK(BM_SpineFishFrame)->Unit(benchmark::kMicrosecond);

void BM_RigidFishFrame(benchmark::State& state)
{
    RunFrames(state, "KQ2300", false);
}
BENCHMARK(BM_RigidFishFrame)->Unit(benchmark::kMicrosecond);

void BM_SkeletonSimulate(benchmark::State& state)
{
    FishRun fish("KQ1100", true);
    if (!fish.Ready()) {
        state.SkipWithError("no install folder or no model");
        return;
    }
    Skeleton& skeleton = static_cast<SpineFishBody&>(fish.Body()).GetSkeleton();
    for (auto _ : state) {
        fish.Tick();
        skeleton.Simulate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkeletonSimulate)->Unit(benchmark::kMicrosecond);

void BM_AnimatorUpdate(benchmark::State& state)
{
    FishRun fish("KQ1100", true);
    if (!fish.Ready()) {
        state.SkipWithError("no install folder or no model");
        return;
    }
    for (auto _ : state) {
        fish.Tick();
        fish.Animator().Update();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnimatorUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
