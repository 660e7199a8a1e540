#pragma once
// The rising bubbles: one emitter for the program, stepped by the world's paced update and drawn
// after the fish. It hears the device events through the device event hub.
//
// Placeholder: nothing in the aquarium creates bubble sources, so the emitter is stepped and drawn
// but never holds a bubble. The particles, their texture and their buffers come with the full
// emitter, which replaces this file.

#include "aquarium/SceneCamera.h"
#include "engine/render/DeviceResource.h"

#include <d3d9.h>

class BubbleEmitter : public DeviceResource {
public:
    // The emitter, made (and registered with the device event hub) on the first call.
    static BubbleEmitter& Instance();

    BubbleEmitter(const BubbleEmitter&) = delete;
    BubbleEmitter& operator=(const BubbleEmitter&) = delete;

    // One simulation step. Always 0.
    int Update();
    // Draws the bubbles facing the camera.
    HRESULT Render(IDirect3DDevice9* device, const SceneCamera& camera);

    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

private:
    BubbleEmitter();
};
