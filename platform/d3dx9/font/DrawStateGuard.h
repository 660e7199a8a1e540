#pragma once
// Saves the device state that drawing pre-transformed, textured, alpha-blended quads changes, sets
// that state, and puts the saved state back when it goes.

#include <d3d9.h>

namespace platform::d3dx9 {

class DrawStateGuard {
public:
    // fvf: the vertex format of the quads. Stage 0 modulates texture and diffuse colour and alpha;
    // the caller sets texture 0 and draws.
    DrawStateGuard(IDirect3DDevice9* device, DWORD fvf);
    ~DrawStateGuard();
    DrawStateGuard(const DrawStateGuard&) = delete;
    DrawStateGuard& operator=(const DrawStateGuard&) = delete;

private:
    struct Saved {
        DWORD kind; // render, stage or sampler state
        DWORD stage; // stage or sampler index
        DWORD type;
        DWORD value;
    };
    static constexpr int kStates = 25;

    void Apply(DWORD kind, DWORD stage, DWORD type, DWORD value);

    IDirect3DDevice9* m_device;
    Saved m_saved[kStates];
    int m_count = 0;
    IDirect3DBaseTexture9* m_texture = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    UINT m_streamOffset = 0;
    UINT m_streamStride = 0;
};

} // namespace platform::d3dx9
