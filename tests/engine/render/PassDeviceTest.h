#pragma once
// A device on the null renderer with the shipped effect files in .\Shader\ and the effect cache on
// the hub, for the materials and render passes: their targets, bindings and states, without
// drawing. Also a texture loader that hands out a small texture for each name it knows.

#include "engine/render/EffectCache.h"
#include "engine/render/TextureLoader.h"
#include "tests/engine/render/EffectDeviceTest.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace tmtest {

class PassDeviceTest : public EffectDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        const char* source = std::getenv("TM_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::filesystem::create_directories(m_install.file("Shader"));
        for (const auto& entry : std::filesystem::directory_iterator(std::string(source) + "/data/shader"))
            std::filesystem::copy_file(
                entry.path(), m_install.file("Shader/" + entry.path().filename().string()));
        SetUpIn(m_install.path());
        static const bool registered = (DeviceEventHub::Instance().Register(&EffectCache::Instance()), true);
        (void)registered;
        EffectCache::Instance().SetPool(m_pool);
        CreateDevice();
    }

    // The device's render target i now (no reference kept), or null.
    IDirect3DSurface9* Target(DWORD i)
    {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(m_device->GetRenderTarget(i, &surface)) || !surface)
            return nullptr;
        surface->Release();
        return surface;
    }
    IDirect3DSurface9* BackBuffer()
    {
        IDirect3DSurface9* surface = nullptr;
        m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
        if (surface)
            surface->Release();
        return surface;
    }
    DWORD State(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        m_device->GetRenderState(state, &value);
        return value;
    }

    TempDir m_install;
};

// Hands out a small texture for each name it knows and remembers every name asked for.
class NamedTextureLoader : public TextureLoader {
public:
    NamedTextureLoader(IDirect3DDevice9* device, std::set<std::string> names)
        : m_device(device), m_names(std::move(names))
    {
    }
    TextureHandle Load(const char* name, IDirect3DDevice9*) override
    {
        asked.insert(name);
        if (!m_names.count(name))
            return TextureHandle();
        IDirect3DTexture9* texture = nullptr;
        m_device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        return TextureHandle(new TextureResource(texture));
    }
    std::set<std::string> asked;

private:
    IDirect3DDevice9* m_device;
    std::set<std::string> m_names;
};

} // namespace tmtest
