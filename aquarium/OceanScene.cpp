#include "aquarium/OceanScene.h"

// PLACEHOLDER until the scene director exists.

OceanScene g_OceanScene;

OceanScene::OceanScene() = default;

HRESULT OceanScene::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC&, int)
{
    m_device = device;
    return S_OK;
}

HRESULT OceanScene::OnResetDevice(IDirect3DDevice9*, const D3DSURFACE_DESC&)
{
    return S_OK;
}

HRESULT OceanScene::OnLostDevice()
{
    return S_OK;
}

HRESULT OceanScene::OnDestroyDevice()
{
    m_device = nullptr;
    return S_OK;
}

void OceanScene::Update() { }

void OceanScene::Render(IDirect3DDevice9*) { }

void OceanScene::HandleMessage(HWND, UINT, WPARAM, LPARAM) { }

bool OceanScene::FollowNextFish()
{
    return false;
}

bool OceanScene::DropFood()
{
    return true;
}

void OceanScene::SetWaterColour(D3DCOLOR colour)
{
    m_waterColour = colour;
}

int OceanScene::SetFishList(const int32_t*, int, int, bool)
{
    return 0;
}

void OceanScene::SetSingleSpeciesMode(int) { }

void OceanScene::SetFreeRoam(bool on)
{
    m_freeRoam = on;
}

void OceanScene::SetAutoSwitchFish(bool) { }

void OceanScene::SetFollowInterval(float) { }

void OceanScene::SetSoundEnabled(bool) { }

void OceanScene::SetStageCallback(StageCallback callback)
{
    m_stageCallback = std::move(callback);
}
