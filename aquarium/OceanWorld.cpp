#include "aquarium/OceanWorld.h"

#include "aquarium/BubbleEmitter.h"
#include "aquarium/Fish.h"
#include "aquarium/FishDrawOrder.h"
#include "aquarium/SceneCamera.h"
#include "aquarium/SceneObject.h"
#include "engine/io/DataSource.h"
#include "engine/io/FileSource.h"
#include "engine/io/PackSource.h"
#include "engine/io/PathStrings.h"
#include "engine/io/SceneClock.h"
#include "engine/math/BoundingBox.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "engine/render/EffectManager.h"
#include "engine/render/GlowBatch.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/PeelBatch.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"

#include <crtrand.h>
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace {

void SetColour(ID3DXEffect* effect, const char* name, D3DCOLOR colour)
{
    const float value[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
        static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
        static_cast<float>((colour >> 24) & 0xFF) / 255.0f};
    effect->SetValue(name, value, sizeof(value));
}

} // namespace

std::unique_ptr<DataSource> MakeModelSource(const char* path)
{
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    if (!dot)
        return nullptr;
    if (_stricmp(dot + 1, "kmf") == 0)
        return std::make_unique<PackSource>(path);
    if (_stricmp(dot + 1, "x") == 0)
        return std::make_unique<FileSource>(path);
    return nullptr;
}

void OceanWorld::RegisterCaches()
{
    // The hub keeps its listeners for good: once however many worlds (and test fixtures) ask.
    static const bool registered = [] {
        DeviceEventHub& hub = DeviceEventHub::Instance();
        hub.Register(&EffectCache::Instance());
        hub.Register(&TextureCache::Instance());
        return true;
    }();
    (void)registered;
}

OceanWorld::OceanWorld()
    : m_device(nullptr), m_globalEffect("GlobalParameter.fx"), m_oceanBox(new SceneObject("OceanBox"))
{
    RegisterCaches();
    BubbleEmitter::Instance();
    srand(timeGetTime());
    Matrix4 box;
    box.ScaleAxes(500.0f, 500.0f, 500.0f);
    box._42 = -500.0f;
    m_oceanBox->SetMatrix(box);
    EffectManager::Instance().shaderFolder = ".\\Shader\\";
}

OceanWorld::~OceanWorld()
{
    Clear();
    EffectCache::Instance().DeviceDestroyed();
    TextureCache::Instance().DeviceDestroyed();
}

HRESULT OceanWorld::OnCreateDevice(IDirect3DDevice9* device, ID3DXEffectPool* pool)
{
    D3DCAPS9 caps;
    const HRESULT result = device->GetDeviceCaps(&caps);
    EffectManager::Instance().ApplyShaderVersions(PixelShaderVersion(device), VertexShaderVersion(device));
    EffectCache::Instance().SetPool(pool);
    DeviceEventHub::Instance().DeviceCreated(device);
    m_device = device;
    return result;
}

HRESULT OceanWorld::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    DeviceEventHub::Instance().DeviceReset(device, backBuffer);
    for (const StrongHandle<Fish>& fish : m_fishList)
        fish->OnDeviceReset(device, backBuffer);
    return 0;
}

HRESULT OceanWorld::OnLostDevice()
{
    DeviceEventHub::Instance().DeviceLost();
    for (const StrongHandle<Fish>& fish : m_fishList)
        fish->OnDeviceLost();
    return 0;
}

HRESULT OceanWorld::OnDestroyDevice()
{
    DeviceEventHub::Instance().DeviceDestroyed();
    m_device = nullptr;
    Clear();
    return 0;
}

HRESULT OceanWorld::Update()
{
    // Never a step of 0.01 s or less: the world waits for the clock rather than crawling.
    SceneClock& clock = SceneClock::Instance();
    while (!clock.Tick(0.01))
        Sleep(1);
    for (const StrongHandle<Fish>& fish : m_fishList)
        fish->Update();
    BubbleEmitter::Instance().Update();
    // No event may sink below the floor.
    m_oceanBox->Events().Tick(FloorHeight());
    return 0;
}

HRESULT OceanWorld::Render(IDirect3DDevice9* device, const SceneCamera& camera)
{
    // Farthest first, so that translucent fish blend over what lies behind them; list::sort is
    // stable, so fish at equal depth keep their order from frame to frame.
    const Vector3 forward = camera.GetForward();
    m_fishList.sort([&forward](const StrongHandle<Fish>& a, const StrongHandle<Fish>& b) {
        return a->GetMatrix().Row(3).Dot(forward) > b->GetMatrix().Row(3).Dot(forward);
    });
    // Each fish is posed first and tells where it may reach the frame: a fish need only follow
    // those it may overlap, and fish drawn through one batch go one after the other where they can.
    std::vector<Fish*> fishes;
    std::vector<std::optional<DrawExtent>> extents;
    for (const StrongHandle<Fish>& fish : m_fishList) {
        fishes.push_back(fish.Get());
        extents.push_back(fish->PoseAndTellExtent(device));
    }
    // Rectangles are rounded out to whole pixels, and the glow images are half the size: extents
    // are widened by a few pixels before they are told apart.
    constexpr float kPadPixels = 6.0f;
    D3DVIEWPORT9 viewport {};
    const bool sized
        = device && SUCCEEDED(device->GetViewport(&viewport)) && viewport.Width > 0 && viewport.Height > 0;
    const float padX = sized ? 2.0f * kPadPixels / static_cast<float>(viewport.Width) : 2.0f;
    const float padY = sized ? 2.0f * kPadPixels / static_cast<float>(viewport.Height) : 2.0f;
    // Layered fish side by side share one round of layers, blended together.
    LayerBatch& layers = LayerBatch::Instance();
    layers.SetDeferred(true);
    GlowBatch& glow = GlowBatch::Instance();
    glow.SetDeferred(true);
    // Peeling reads nothing of the frame: when a peeled fish's turn comes and it is not peeled yet,
    // it and the peeled fish still to come that find a place in the layers peeled ahead are
    // peeled together, and each only blends its layers at its turn. It gathers nothing then that
    // other fish would wait for, and the order takes it as such.
    constexpr size_t kNotAhead = SIZE_MAX;
    constexpr size_t kDrawn = SIZE_MAX - 1;
    std::vector<size_t> ahead(fishes.size(), kNotAhead);
    PeelBatch& peel = PeelBatch::Instance();
    // Where they can, the peeled fish are peeled at their turns beside the frame instead, and
    // gather nothing either.
    const bool besideFrame = sized && peel.PeelsBesideFrame(device);
    const bool peelAhead = sized && !besideFrame && PeelBatch::AheadReady();
    std::vector<bool> peeled(fishes.size(), false);
    for (size_t i = 0; i < fishes.size() && (peelAhead || besideFrame); ++i) {
        if (extents[i] && (extents[i]->batches & DrawExtent::kPeel)) {
            peeled[i] = peelAhead;
            extents[i]->batches &= ~DrawExtent::kPeel;
        }
    }
    const std::vector<size_t> order = FishDrawOrder::Order(extents, padX, padY);
    // Glow gathered must be added before a fish drawn later covers it, from the glow images: a
    // switch away from the frame and back each time. Where that would happen, every glowing fish
    // draws its lightmaps first, into spare images, and the glow is added from there.
    if (sized && FishDrawOrder::MetLater(order, extents, DrawExtent::kGlow, padX, padY)
        && glow.Ahead().Ready(device)) {
        glow.Ahead().Begin();
        for (size_t i : order) {
            if (extents[i] && (extents[i]->batches & DrawExtent::kGlow))
                fishes[i]->RenderPosed(device, camera);
        }
        glow.Ahead().Draw(device);
    }
    const auto gatherAhead = [&](size_t from) {
        peel.BeginAhead();
        peel.RetryPending();
        for (size_t at = from; at < order.size(); ++at) {
            const size_t i = order[at];
            if (!peeled[i] || ahead[i] != kNotAhead)
                continue;
            const size_t before = peel.AheadCount();
            peel.TakeDeclined();
            fishes[i]->RenderPosed(device, camera);
            // A fish neither gathered nor declined lies wholly outside the view: it would draw
            // nothing at its turn either, and is posed and moved once a frame.
            if (peel.AheadCount() > before)
                ahead[i] = before;
            else if (!peel.TakeDeclined())
                ahead[i] = kDrawn;
        }
        peel.PeelAhead(device);
    };
    for (size_t at = 0; at < order.size(); ++at) {
        const size_t fish = order[at];
        if (peeled[fish] && (ahead[fish] == kNotAhead || peel.AheadPending(ahead[fish])))
            gatherAhead(at);
        if (ahead[fish] == kDrawn)
            continue;
        if (ahead[fish] != kNotAhead && peel.AheadPending(ahead[fish]))
            peel.GatherAtTurn(device, ahead[fish]);
        else if (ahead[fish] != kNotAhead)
            peel.TakeTurn(device, ahead[fish]);
        else
            fishes[fish]->RenderPosed(device, camera);
    }
    // The layers and glow gathered from the last fish that drew no other fish over them.
    layers.Flush(device);
    peel.Flush(device);
    peel.EndAhead();
    layers.SetDeferred(false);
    glow.Flush(device);
    glow.SetDeferred(false);
    if (m_device)
        BubbleEmitter::Instance().Render(device, camera);
    return 0;
}

StrongHandle<Fish> OceanWorld::CreateFish(const char* path, IDirect3DDevice9* device)
{
    const std::unique_ptr<DataSource> source = MakeModelSource(path);
    if (!source)
        return StrongHandle<Fish>();
    return CreateFishFromSource(*source, device, m_oceanBox.Get(), 0);
}

StrongHandle<Fish> OceanWorld::CreateFishes(DataSource& source, IDirect3DDevice9* device, int count, int mode)
{
    StrongHandle<Fish> fish;
    for (int i = 0; i < count; ++i)
        fish = CreateFishFromSource(source, device, m_oceanBox.Get(), mode);
    return count == 1 ? fish : StrongHandle<Fish>();
}

StrongHandle<Fish> OceanWorld::CreateFishFromSource(
    DataSource& source, IDirect3DDevice9* device, SceneObject* parent, int mode)
{
    const std::string key = RemoveExtension(source.GetName());
    auto cached = m_modelCache.find(key);
    if (cached == m_modelCache.end()) {
        // A loose model's textures lie beside it.
        TextureSearchFolder = GetDirectory(source.GetName());
        StrongHandle<Fish> prototype(new Fish);
        if (prototype->SetUp(source, device) < 0)
            return StrongHandle<Fish>();
        cached = m_modelCache.emplace(key, prototype).first;
    }
    StrongHandle<Fish> fish(cached->second->Clone());
    fish->SetHeld(mode != 0);
    return AddFish(fish, parent);
}

StrongHandle<Fish> OceanWorld::AddFish(const StrongHandle<Fish>& fish, SceneObject* parent)
{
    if (!fish)
        return fish;
    if (!parent)
        parent = m_oceanBox.Get();
    fish->PlaceInWorld(parent);
    parent->AddChild(fish);
    m_fishList.push_back(fish);
    return fish;
}

bool OceanWorld::RemoveFish(Fish* fish)
{
    for (auto it = m_fishList.begin(); it != m_fishList.end(); ++it) {
        if (it->Get() == fish) {
            m_oceanBox->RemoveChild(*it);
            m_fishList.erase(it);
            return true;
        }
    }
    return false;
}

StrongHandle<Fish> OceanWorld::FindHandle(Fish* fish) const
{
    for (const StrongHandle<Fish>& handle : m_fishList) {
        if (handle.Get() == fish)
            return handle;
    }
    return StrongHandle<Fish>();
}

StrongHandle<Fish> OceanWorld::PickFish(float nx, float ny, const SceneCamera& camera) const
{
    // The ray runs from the camera to the point of the far plane under (nx, ny).
    Matrix4 unproject;
    if (!camera.GetProjection().GetInverse(unproject))
        return StrongHandle<Fish>();
    const D3DXVECTOR4 screen(nx, ny, 1.0f, 1.0f);
    D3DXVECTOR4 view;
    D3DXVec4Transform(&view, &screen, &unproject);
    if (view.w == 0.0f)
        return StrongHandle<Fish>();
    Vector3 farEnd;
    TransformPoint(farEnd, Vector3(view.x / view.w, view.y / view.w, view.z / view.w), camera.GetPlacement());
    const Vector3 nearEnd = camera.GetPosition();

    StrongHandle<Fish> nearest;
    float best = FLT_MAX;
    for (const StrongHandle<Fish>& fish : m_fishList) {
        const BoundingBox* bounds = fish->GetBounds();
        if (!bounds)
            continue;
        BoundingBox::SegmentHit hit;
        if (!BoundingBox::IntersectSegmentTransformed(*bounds, nearEnd, farEnd, fish->GetMatrix(), &hit))
            continue;
        const float distance = Vector3(hit.entry - nearEnd).Length();
        if (distance < best) {
            best = distance;
            nearest = fish;
        }
    }
    return nearest;
}

bool OceanWorld::SetBoxMatrix(const Matrix4& matrix)
{
    m_oceanBox->SetMatrix(matrix);
    return true;
}

void OceanWorld::SetLightDirection(const Vector3& direction)
{
    ID3DXEffect* effect = m_globalEffect.Effect();
    if (!effect)
        return;
    const float towardsLight[3] = {-direction.x, -direction.y, -direction.z};
    effect->SetValue("g_vLightDir1", towardsLight, sizeof(towardsLight));
}

void OceanWorld::SetAmbientColour(D3DCOLOR colour)
{
    if (ID3DXEffect* effect = m_globalEffect.Effect())
        SetColour(effect, "g_cAmbientColor1", colour);
}

void OceanWorld::SetDiffuseColour(D3DCOLOR colour)
{
    if (ID3DXEffect* effect = m_globalEffect.Effect())
        SetColour(effect, "g_cDiffuseColor1", colour);
}

void OceanWorld::Clear()
{
    for (const StrongHandle<Fish>& fish : m_fishList)
        fish->DetachFromScene();
    m_fishList.clear();
    m_oceanBox->Clear();
    m_modelCache.clear();
}
