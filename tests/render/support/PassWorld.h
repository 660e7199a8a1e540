#pragma once
// A device and a world on the install folder, lit and fogged as the scene lights its fish, for
// drawing shipped species with their own materials: fish are placed at rest, side on, and the
// frame is cleared to a band of water darker towards the bottom.

#include "aquarium/Fish.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SceneCamera.h"
#include "engine/render/EffectRef.h"
#include "tests/render/d3d9/D3d9RenderTest.h"

#include <d3dx9.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tmtest {

constexpr D3DCOLOR kPassWater = 0xFF1939A0;

class PassWorld {
public:
    // Enters the install folder and starts a manual clock and the scene clock.
    PassWorld();
    ~PassWorld();
    PassWorld(const PassWorld&) = delete;
    PassWorld& operator=(const PassWorld&) = delete;

    // A device of width x height at the shader profile (null: the device's own), its world and
    // the scene's light.
    ::testing::AssertionResult Open(UINT width, UINT height, const char* profile = nullptr);
    void Close();

    StrongHandle<Fish> AddFish(const char* path);
    // The camera that frames the fish (nose to the left) across most of the picture, or across
    // 1 / widen of it.
    SceneCamera Frame(const Fish& fish, float widen = 1.0f) const;
    // One frame of the world as the camera sees it: water, then the fish, inside a scene.
    void DrawFrame(SceneCamera camera);
    // The same in two halves, for drawing more inside the scene: the camera's matrices, the water
    // and BeginScene; then EndScene.
    void BeginFrame(SceneCamera& camera);
    void EndFrame() { m_device->EndScene(); }
    // The camera's matrices on the global effect and the device.
    void UseCamera(SceneCamera& camera);
    // After Present reported the device lost: the world hears the loss, the device is reset once
    // it can be, and the world hears the reset. The result of the Reset.
    HRESULT Recover();
    // The scene clock moved to t seconds.
    static void SetSceneTime(double seconds);

    IDirect3DDevice9* Device() const { return m_device; }
    OceanWorld& World() const { return *m_world; }
    D3DPRESENT_PARAMETERS& Parameters() { return m_params; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }

private:
    void SetLight();

    std::filesystem::path m_oldFolder;
    UINT m_width = 0;
    UINT m_height = 0;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params = {};
    ID3DXEffectPool* m_pool = nullptr;
    std::unique_ptr<OceanWorld> m_world;
    std::unique_ptr<EffectRef> m_global;
};

// A contact sheet: pictures of one size laid out in rows of columns.
class ContactSheet {
public:
    ContactSheet(UINT width, UINT height, size_t columns, size_t rows);
    void Place(size_t column, size_t row, const Picture& picture);
    // Writes the sheet as name in the render output folder (when there is one).
    void Write(const std::string& name) const;

private:
    Picture m_sheet;
    UINT m_width;
    UINT m_height;
};

// Writes the picture as name in the render output folder (when there is one).
void SavePicture(const Picture& picture, const std::string& name);

} // namespace tmtest
