#pragma once
// The lightmap draw of the lightmap renderer: the fish drawn a second time with "Lightmap.fx"
// ("DispatchFishLightmap") into the half-size targets of FishTargetPair, its lightmaps 1 and 3 into
// the second and lightmap 2 into the first (the two at once as two render targets).

#include "engine/render/ComPtr.h"
#include "engine/render/EffectRef.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureResource.h"

#include <d3d9.h>

class LightmapEffect {
public:
    // The targets whose write masks a draw sets (and puts back).
    static constexpr DWORD kTargets = 8;
    static constexpr DWORD kMarksTarget = 6;

    // A random shift phase.
    LightmapEffect();
    LightmapEffect(const LightmapEffect&) = delete;
    LightmapEffect& operator=(const LightmapEffect&) = delete;

    void SetDevice(IDirect3DDevice9* device) { m_device = device; }
    // Half the back buffer's size (whole pixels).
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    // The size is forgotten until the next reset.
    void ForgetSize() { m_halfWidth = m_halfHeight = 0; }
    // Lightmap 1, 2 or 3 by its bit (1, 2, 4); the effect has a pass from then on.
    void SetLightmap(int bit, const TextureHandle& texture);
    // The fish's diffuse texture: its alpha lets the glow through only where the fish has texels.
    void SetDiffuse(const TextureHandle& texture) { m_diffuse = texture; }

    // The targets the draw fills: the first of FishTargetPair when lightmap 2 is there, the second
    // when lightmap 1 or 3 is; null otherwise.
    RenderTarget* TargetA() const;
    RenderTarget* TargetB() const;
    // Up to three pairs of images bound by the caller (the second image of pair p as target 2p,
    // the first as 2p + 1) and an image of marks as kMarksTarget: until it is set back to -1,
    // draws go into pair `pair` alone, by write masks, marking the pixels drawn in channel `pair`
    // of the marks (red, green, blue), instead of into FishTargetPair's images; no target is
    // bound or cleared here.
    void DrawIntoPair(int pair) { m_pair = pair; }

    // Lightmaps to draw and the targets they go to.
    bool CanDraw() const;
    // Without lightmaps (or without the half-size targets) nothing is set up: the pass count is
    // 0. Otherwise the shift, the frame's target kept, both images cleared when clear is set (the
    // first fish of a batch of glow; a draw that goes on after a break keeps what it drew): whole,
    // or only the rectCount rectangles given, the targets bound, the technique, the diffuse texture
    // and the lightmaps; then the effect's Begin with one pass.
    HRESULT Begin(
        UINT* passes, DWORD flags, bool clear = true, DWORD rectCount = 0, const D3DRECT* rects = nullptr);
    // Pass 0 only.
    HRESULT BeginPass(UINT pass);
    HRESULT EndPass();
    // The effect's End; the targets and write masks of before Begin back.
    HRESULT End();

    void SetShiftSpeed(float speed) { m_shiftSpeed = speed; }
    void SetShiftPhase(float phase) { m_shiftPhase = phase; }
    int Bits() const { return m_bits; }
    UINT PassCount() const { return m_passCount; }
    UINT HalfWidth() const { return m_halfWidth; }
    UINT HalfHeight() const { return m_halfHeight; }
    bool Running() const { return m_running; }

private:
    TextureHandle m_lightmaps[3];
    TextureHandle m_diffuse;
    // Saves the targets and write masks, binds FishTargetPair's images and clears them as Begin
    // says.
    void BindImages(bool clear, DWORD rectCount, const D3DRECT* rects);

    ComPtr<IDirect3DSurface9> m_savedTargets[kTargets];
    DWORD m_savedMasks[kTargets] = {};
    EffectRef m_effect;
    UINT m_passCount = 0;
    IDirect3DDevice9* m_device = nullptr;
    UINT m_halfWidth = 0;
    UINT m_halfHeight = 0;
    float m_shiftSpeed = 0.0f;
    float m_shiftPhase;
    int m_bits = 0;
    bool m_running = false;
    int m_pair = -1;
    bool m_keptTargets = true; // Begin bound the images and End puts the targets back
};
