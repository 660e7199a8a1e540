#pragma once
// The rising bubbles: one emitter for the program, stepped by the world's paced update and drawn
// after the fish as camera-facing quads textured from the four-frame strip "SB.dds" of
// "Media\bubble.kmf". Bubbles come from the emitter's sources; dead bubbles are kept for reuse.
// It hears the device events through the device event hub: the texture lives from device
// creation to destruction, the buffers from reset to loss.

#include "aquarium/BubbleParticle.h"
#include "aquarium/BubbleSource.h"
#include "aquarium/SceneCamera.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/TextureResource.h"

#include <d3d9.h>

#include <list>
#include <memory>

// The live bubbles, the dead ones kept for reuse and the sources.
struct ParticleStore {
    std::list<BubbleParticle> live;
    std::list<BubbleParticle> free;
    std::list<std::unique_ptr<BubbleSource>> sources;
};

class BubbleEmitter : public DeviceResource {
public:
    // The vertex buffer holds three windows of 512 vertices (128 quads) each.
    static constexpr UINT kCapacity = 1536;
    static constexpr UINT kBatch = 512;
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };

    // The emitter, made (and registered with the device event hub) on the first call.
    static BubbleEmitter& Instance();

    BubbleEmitter(const BubbleEmitter&) = delete;
    BubbleEmitter& operator=(const BubbleEmitter&) = delete;

    // One step with the scene clock's smoothed step: the sources (finished ones go), then every
    // bubble (dead ones are kept for reuse). Always 0.
    int Update();
    // Draws the bubbles back to front facing the camera, 128 at a time; the first failure of the
    // device is returned. Nothing without bubbles.
    HRESULT Render(IDirect3DDevice9* device, const SceneCamera& camera);

    // Takes the source over.
    void AddSource(std::unique_ptr<BubbleSource> source);
    // A new bubble (in a dead one's place when there is one).
    void Emit(const BubbleParticle& particle);
    // No bubbles, no sources (the dead ones stay for reuse).
    void Clear();

    const ParticleStore& Store() const { return m_store; }

    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    IDirect3DTexture9* Texture() const { return m_texture.GetTexture(); }
    bool HasBuffers() const { return m_vertexBuffer && m_indexBuffer; }

private:
    BubbleEmitter();
    ~BubbleEmitter() override;

    // The four corners of the bubble's quad facing the camera (right r, up u).
    static void WriteQuad(Vertex* out, const BubbleParticle& particle, const Vector3& r, const Vector3& u);
    void ReleaseBuffers();

    TextureHandle m_texture;
    ParticleStore m_store;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
};
