#pragma once
// A device on the null renderer with the install folder as the current folder (its effect files
// and scenery packs), set up as the world does it: effect and texture caches heard by the device
// event hub, the effect pool, the shader folder and levels. Device events go through the program's
// hub as the scene sends them.

#include "aquarium/OceanWorld.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/engine/render/EffectDeviceTest.h"

#include <cstdlib>
#include <filesystem>

namespace tmtest {

class SceneryDeviceTest : public EffectDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        const char* build = std::getenv("TM_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        SetUpIn(std::filesystem::path(build) / "install");
        OceanWorld::RegisterCaches();
        EffectCache::Instance().SetPool(m_pool);
    }

    // Whether the scenery (sand ground, water surface) draws two frames, a step apart, through one
    // and the same vertex declaration.
    template <class Scenery>
    ::testing::AssertionResult OneDeclarationForTwoFrames(Scenery& scenery, SceneTime& time)
    {
        IDirect3DVertexDeclaration9* declarations[2] = {};
        if (FAILED(m_device->BeginScene()))
            return ::testing::AssertionFailure() << "no scene";
        HRESULT drawn = S_OK;
        for (IDirect3DVertexDeclaration9*& declaration : declarations) {
            time.Step(1.0 / 30);
            if (FAILED(scenery.Render(m_device)))
                drawn = E_FAIL;
            m_device->GetVertexDeclaration(&declaration);
        }
        m_device->EndScene();
        for (IDirect3DVertexDeclaration9* declaration : declarations) {
            if (declaration)
                declaration->Release();
        }
        if (FAILED(drawn))
            return ::testing::AssertionFailure() << "a frame was not drawn";
        if (!declarations[0] || declarations[0] != declarations[1])
            return ::testing::AssertionFailure()
                << "declarations " << declarations[0] << " and " << declarations[1];
        return ::testing::AssertionSuccess();
    }
};

} // namespace tmtest
