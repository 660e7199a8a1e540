// A fish model package held in memory, set up as the world sets up a fish: the X scene, the
// attribute file (".att"), the animation entry (".anim") and the timing file (".time") through the
// model file loader and the scene loader, the mesh nodes on a device of the null renderer, the
// animator and the body. Input: the four entries in that order, separated by NUL bytes (none of
// them is binary); an entry left empty is left out of the package.
//
// A model that sets up must hold a main mesh and a root frame, and swim: stepped on the scene
// clock and steered, every frame of it keeps finite matrices. Its main mesh is then drawn through
// the passes its attributes choose (the shipped effect files, on the null device), which read its
// bounds, bones and textures.

#include "engine/io/PackSource.h"
#include "engine/io/SceneClock.h"
#include "engine/math/Matrix4.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "engine/render/EffectManager.h"
#include "engine/render/GlowBatch.h"
#include "fishmodel/SetUpFishModel.h"
#include "fuzz/support/MemoryPack.h"
#include "fuzz/support/NullDevice.h"
#include "platform/win32/ClockControl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "model package: %s\n", what);
    std::abort();
}

bool Finite(SceneFrame* frame, int depth = 0)
{
    for (; frame; frame = frame->NextSibling()) {
        const Matrix4& m = frame->CombinedMatrix();
        for (int i = 0; i < 16; ++i) {
            if (!std::isfinite(m.m[i / 4][i % 4]))
                return false;
        }
        if (!Finite(frame->FirstChild(), depth + 1))
            return false;
    }
    return true;
}

void Swim(RigidFishBody& body, ModelAnimator& animator)
{
    platform::ManualClockScope clock(1000000000ull);
    SceneClock::Instance().Start(30);
    RefPtr<AnimationSource> pose;
    body.GetNode(pose);
    animator.SetMotionSet(pose);
    body.SetMatrix(Matrix4());
    animator.Update();
    for (int i = 0; i < 8; ++i) {
        platform::AdvanceClock(1000000000ull / 30);
        SceneClock::Instance().Tick(0);
        body.Steer(Vector3(0, i % 2 ? 0.5f : -0.5f, 1), -1);
        body.UpdateAnimation();
        animator.Update();
    }
    if (!Finite(animator.RootFrame().Get()))
        Fail("a frame of the swimming model is no finite matrix");
}

ID3DXEffectPool* g_pool = nullptr;

// The cached effects and the pool let go, as the device's destruction does in the world: they hold
// each other until then. (Only the cache hears it: listeners made after this was registered are
// gone by the time it runs.)
void ReleaseEffects()
{
    EffectCache::Instance().DeviceDestroyed();
    g_pool->Release();
}

// The device as the world has it: the effects from the shipped effect files and shared through
// the cache's pool, the device's creation and first reset heard.
IDirect3DDevice9* DrawingDevice()
{
    static IDirect3DDevice9* const device = [] {
        IDirect3DDevice9* made = fuzzsupport::NullDevice();
        EffectManager& manager = EffectManager::Instance();
        manager.shaderFolder = TM_FUZZ_SHADER_DIR "/";
        manager.EffectLevel = 2;
        manager.vertexShaderLevel = 2;
        if (FAILED(D3DXCreateEffectPool(&g_pool)))
            Fail("no effect pool");
        DeviceEventHub& hub = DeviceEventHub::Instance();
        hub.Register(&EffectCache::Instance());
        EffectCache::Instance().SetPool(g_pool);
        hub.DeviceCreated(made);
        hub.DeviceReset(made, &hub.BackBufferDesc());
        std::atexit(ReleaseEffects);
        return made;
    }();
    return device;
}

// The main mesh drawn as the world draws it (its glow added), seen from a little way off along z.
void Draw(MeshNode& mesh, IDirect3DDevice9* device)
{
    Matrix4 view, projection;
    view._43 = 10.0f;
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.5f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    if (FAILED(device->BeginScene()))
        Fail("no scene to draw in");
    mesh.Draw(device);
    GlowBatch::Instance().Flush(device);
    device->EndScene();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kNames[] = {"KQ7.x", "KQ7.att", "KQ7.anim", "KQ7.time"};
    std::vector<MemoryPack::Entry> entries;
    size_t start = 0;
    for (const char* name : kNames) {
        const void* nul = start < size ? std::memchr(data + start, 0, size - start) : nullptr;
        const size_t end = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
        entries.push_back({name, data + start, end - start});
        start = end < size ? end + 1 : size;
    }
    MemoryPack pack("KQ7", entries);
    if (!pack.Pack())
        return 0;
    PackSource source(nullptr);
    source.Bind(pack.Pack());
    StrongHandle<FishAttributes> attributes;
    StrongHandle<ModelAnimator> animator;
    std::unique_ptr<RigidFishBody> body;
    ModelMeshList meshes;
    IDirect3DDevice9* device = DrawingDevice();
    const bool built = SetUpFishModel(source, attributes, animator, device, body, meshes);
    if (!attributes)
        Fail("no attributes handed out");
    if (!built)
        return 0;
    if (!animator || !body || meshes.empty() || !meshes.front() || !animator->RootFrame())
        Fail("a model set up without its animator, body, main mesh or root frame");
    Swim(*body, *animator);
    Draw(*meshes.front(), device);
    // The body points at the attributes: it goes first.
    body.reset();
    return 0;
}
