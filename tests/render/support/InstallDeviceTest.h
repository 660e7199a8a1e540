#pragma once
// An offscreen device in the install folder, set up as the world sets it up: effects from
// .\Shader\ at level 2, the caches on the device hub, a shared effect pool and the global
// parameter effect. The folder is left again afterwards.

#include "engine/render/EffectRef.h"
#include "tests/render/d3d9/D3d9RenderTest.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tmtest {

class InstallDeviceTest : public ::testing::Test {
protected:
    InstallDeviceTest(UINT width, UINT height) : m_width(width), m_height(height) { }

    void SetUp() override;
    // For the derived TearDown, after it has let go of what it drew with.
    void TearDown() override;

    // The camera's matrices and the light's direction (towards the light) on the global effect.
    void SetCamera(const D3DXMATRIX& view, const D3DXMATRIX& projection, const float towardsLight[3]);
    // Saves the picture as name.png in the render output folder (when there is one).
    static void Save(const Picture& picture, const std::string& name);

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params = {};
    ID3DXEffectPool* m_pool = nullptr;
    std::unique_ptr<EffectRef> m_global;

private:
    UINT m_width;
    UINT m_height;
    std::filesystem::path m_oldFolder;
    bool m_deviceUp = false;
};

} // namespace tmtest
