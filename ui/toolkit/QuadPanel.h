#pragma once
// A tiled surface shown as one screen quad per tile (and an optional shadow quad per tile), placed
// at a position with an anchor and a scale, tinted by a colour and a fade alpha.

#include "ui/toolkit/ScreenQuad.h"
#include "ui/toolkit/TiledSurface.h"

#include <memory>
#include <vector>

class QuadPanel : public TiledSurface {
public:
    QuadPanel();
    ~QuadPanel() override;

    // One main and one shadow quad per tile, with the texture coordinates of the tile's part of
    // its texture; false when there are no tiles.
    bool BuildQuads() override;
    // Places every quad from the position, anchor and scale, then uploads them.
    void Layout();
    void SetColour(D3DCOLOR colour);
    void SetAlpha(float a);
    void SetDepth(float z);
    void SetShadow(int dx, int dy, D3DCOLOR colour);
    void UploadAll();
    // Each tile's main quad with its texture.
    void Draw();
    void Release() override;

    bool HasShadow() const { return m_shadowColour > 0xFFFFFF; }
    const RECT& ScreenRect() const { return m_screenRect; }
    int QuadCount() const { return int(m_quads.size()); }
    const ScreenQuad& Quad(int k) const { return *m_quads[size_t(k)]; }
    const ScreenQuad& ShadowQuad(int k) const { return *m_shadowQuads[size_t(k)]; }
    D3DCOLOR Colour() const { return m_colour; }

    float anchorX = 0.5f;
    float anchorY = 0.5f;
    int32_t positionX = 0;
    int32_t positionY = 0;
    float scale = 1.0f;

private:
    void ReleaseQuads();

    float m_depth = 0.0f;
    D3DCOLOR m_colour = 0xFFFFFFFF;
    RECT m_screenRect {0, 0, 0, 0};
    std::vector<std::unique_ptr<ScreenQuad>> m_quads;
    int32_t m_shadowDx = 4;
    int32_t m_shadowDy = 4;
    D3DCOLOR m_shadowColour = 0;
    std::vector<std::unique_ptr<ScreenQuad>> m_shadowQuads;
};
