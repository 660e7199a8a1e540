// What the fish do in the default aquarium: the scene as the saver runs it (the shipped settings,
// free roam, the species cycle filling the tank) on the null renderer and the manual clock, ten
// minutes of scene time at 1/30 s steps for each of several fixed seeds, with food dropped beside
// the camera every minute (at 0:30, 1:30, ...). For each seed it prints the fish and species that
// swam, the hunts begun, the strikes (the hunter's lunge), the escapes (the struck fish's flight),
// the pellets dropped and eaten, and how often a young fish began following its mother; last a
// line of totals. Run by hand: bench_tank [seed ...] (default seeds 1 to 5).
//
// What each fish does is read from its item stack after every frame: a hunt begins when the
// attack's start time changes, a strike when the hunter's path follower stands on its attack, an
// escape when the escape enters the stack. A pellet that leaves the world was eaten unless the food
// manager could have let go of it: settled and out of the camera's view.

#include "aquarium/Fish.h"
#include "aquarium/FishAgent.h"
#include "aquarium/ItAttack.h"
#include "aquarium/ItEscape.h"
#include "aquarium/ItFollowMom.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ItemTypeVisitor.h"
#include "aquarium/LightCycle.h"
#include "aquarium/OceanScene.h"
#include "bench/support/InstallFolder.h"
#include "engine/collide/CollisionObject.h"
#include "engine/math/WeakHandle.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/win32/ClockControl.h"
#include "services/UserSetRecord.h"
#include "tests/support/OffscreenDevice.h"

#include <d3d9.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kiv::sev;

constexpr double kStepMilliseconds = 1000.0 / 30;
constexpr int kFramesPerMinute = 30 * 60;
constexpr int kMinutes = 10;

struct Figures {
    std::set<int> fish; // by the serial of their satiety
    std::set<std::string> species;
    int hunts = 0, strikes = 0, escapes = 0, dropped = 0, eaten = 0, followMom = 0;
};

// What a fish was doing after the last frame.
struct Doing {
    double attackStart = -1;
    bool striking = false, escaping = false, followingMom = false;
};

template <class T>
bool OnStack(const BehaviourController& controller)
{
    for (const StrongHandle<BehaviourItem>& item : controller.Stack()) {
        if (TypeTest<T>(*item))
            return true;
    }
    return false;
}

// The hunter's lunge: the path follower on top of its attack.
bool Striking(const BehaviourController& controller)
{
    const auto& stack = controller.Stack();
    return stack.size() >= 2 && TypeTest<ItFollowPath>(*stack.back())
        && TypeTest<ItAttack>(*stack[stack.size() - 2]);
}

// The species' name from a model path ("fish\KQ1100.kmf" gives "KQ1100").
std::string Stem(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find('.', start);
    return path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

class TankRun {
public:
    explicit TankRun(int seed) : m_clock(static_cast<uint64_t>(seed) * 1000000000000ULL)
    {
        platform::d3d9::UseNullRenderer(true);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(1280, 720);
        if (!m_d3d || FAILED(tmtest::CreateOffscreenDevice(m_d3d, &params, &m_device))) {
            m_device = nullptr;
            return;
        }
        D3DSURFACE_DESC desc = {};
        desc.Width = params.BackBufferWidth;
        desc.Height = params.BackBufferHeight;
        desc.Format = params.BackBufferFormat;
        ResetUserSettings();
        g_LightCycle.Attach(&g_UserSet->light);
        m_scene = std::make_unique<OceanScene>();
        m_scene->OnCreateDevice(m_device, desc, 2);
        m_scene->SetFreeRoam(true);
        m_scene->SetAutoSwitchFish(true);
        m_scene->SetFollowInterval(static_cast<float>(g_UserSet->followInterval));
        m_scene->OnResetDevice(m_device, desc);
    }
    ~TankRun()
    {
        if (m_scene && m_device) {
            m_scene->OnLostDevice();
            m_scene->OnDestroyDevice();
        }
        m_scene.reset();
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        platform::d3d9::UseNullRenderer(false);
    }
    TankRun(const TankRun&) = delete;
    TankRun& operator=(const TankRun&) = delete;

    bool Ready() const { return m_scene != nullptr; }

    Figures Run()
    {
        // The first frame starts the species cycle.
        m_scene->Update();
        m_scene->Render(m_device);
        for (int frame = 1; frame <= kMinutes * kFramesPerMinute; ++frame) {
            if (frame % kFramesPerMinute == kFramesPerMinute / 2)
                Drop();
            Step();
        }
        return m_figures;
    }

private:
    void Drop()
    {
        FoodManager& food = m_scene->Roster().Food();
        const size_t before = food.Falling().size() + food.Settled().size();
        m_scene->DropFood();
        const size_t after = food.Falling().size() + food.Settled().size();
        m_figures.dropped += static_cast<int>(after - before);
        for (const StrongHandle<Fish>& pellet : food.Falling())
            m_pellets.push_back({pellet.Get(), WeakHandle<Fish>(pellet)});
    }

    void Step()
    {
        // The pellets the food manager may let go of in this frame: settled ones (the falling batch
        // too when its time runs out) out of the view it tests.
        FoodManager& food = m_scene->Roster().Food();
        const CollisionObject& view = m_scene->Camera().GetFrustum(false);
        const IntervalTimer* falling = food.DropTimer();
        const bool settles = !falling || falling->elapsed + 2 * kStepMilliseconds / 1000 >= falling->limit;
        std::set<const Fish*> leaving;
        for (const FoodManager::PelletList* list : {&food.Falling(), &food.Settled()}) {
            if (list == &food.Falling() && !settles)
                continue;
            for (const StrongHandle<Fish>& pellet : *list) {
                Vector3 direction(0.0f, 0.0f, 1.0f);
                if (pellet && !pellet->Agent().BodyObject().Intersects(view, &direction))
                    leaving.insert(pellet.Get());
            }
        }

        platform::AdvanceClockMilliseconds(kStepMilliseconds);
        m_scene->Update();

        std::set<const Fish*> pellets;
        for (auto it = m_pellets.begin(); it != m_pellets.end();) {
            if (it->second.IsValid()) {
                pellets.insert(it->first);
                ++it;
                continue;
            }
            if (!leaving.count(it->first))
                ++m_figures.eaten;
            it = m_pellets.erase(it);
        }

        for (const StrongHandle<Fish>& fish : m_scene->World().Fishes()) {
            if (pellets.count(fish.Get()))
                continue;
            FishAgent& agent = fish->Agent();
            m_figures.fish.insert(agent.GetSatiety().Serial());
            m_figures.species.insert(Stem(fish->GetName()));
            Doing& was = m_doing[agent.GetSatiety().Serial()];
            const BehaviourController& controller = agent.Controller();
            if (const ItAttack* attack = controller.Cached<ItAttack>()) {
                if (OnStack<ItAttack>(controller) && attack->StartTime() != was.attackStart) {
                    ++m_figures.hunts;
                    was.attackStart = attack->StartTime();
                }
            }
            const bool striking = Striking(controller);
            const bool escaping = OnStack<ItEscape>(controller);
            const bool followingMom = OnStack<ItFollowMom>(controller);
            m_figures.strikes += striking && !was.striking;
            m_figures.escapes += escaping && !was.escaping;
            m_figures.followMom += followingMom && !was.followingMom;
            was.striking = striking;
            was.escaping = escaping;
            was.followingMom = followingMom;
        }
    }

    platform::ManualClockScope m_clock;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    std::unique_ptr<OceanScene> m_scene;
    Figures m_figures;
    std::map<int, Doing> m_doing;
    // Each pellet dropped, by where it was, until it is gone.
    std::list<std::pair<const Fish*, WeakHandle<Fish>>> m_pellets;
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> seeds;
    for (int i = 1; i < argc; ++i)
        seeds.push_back(std::atoi(argv[i]));
    if (seeds.empty())
        seeds = {1, 2, 3, 4, 5};
    std::error_code error;
    std::filesystem::current_path(tmbench::InstallFolder(), error);
    if (error) {
        std::fprintf(stderr, "bench_tank: no install folder at %s\n", tmbench::InstallFolder().c_str());
        return 1;
    }
    Figures total;
    for (int seed : seeds) {
        TankRun run(seed);
        if (!run.Ready()) {
            std::fprintf(stderr, "bench_tank: no device\n");
            return 1;
        }
        const Figures f = run.Run();
        std::string species;
        for (const std::string& name : f.species)
            species += (species.empty() ? "" : " ") + name;
        std::printf("seed %d: %zu fish of %zu species (%s), hunts %d, strikes %d, escapes %d, pellets %d, "
                    "eaten %d, following mother %d\n",
            seed, f.fish.size(), f.species.size(), species.c_str(), f.hunts, f.strikes, f.escapes, f.dropped,
            f.eaten, f.followMom);
        std::fflush(stdout);
        total.hunts += f.hunts;
        total.strikes += f.strikes;
        total.escapes += f.escapes;
        total.dropped += f.dropped;
        total.eaten += f.eaten;
    }
    std::printf("tank totals: seeds %zu, strikes %d, escapes %d, pellets %d, eaten %d\n", seeds.size(),
        total.strikes, total.escapes, total.dropped, total.eaten);
    return 0;
}
