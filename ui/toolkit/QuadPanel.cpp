/*
 * Draws a tiled surface as screen quads, one main and one shadow quad per tile, pushed column by
 * column. BuildQuads makes both sets and calls Layout, which places them from position, anchor and
 * scale and uploads them. The setters change the quads already built. Draw renders only the main
 * quads, each with its tile's texture.
 */
#include "ui/toolkit/QuadPanel.h"

#include "ui/toolkit/GuiDevice.h"

QuadPanel::QuadPanel() = default;

QuadPanel::~QuadPanel()
{
    ReleaseQuads();
}

bool QuadPanel::BuildQuads()
{
    ReleaseQuads();
    if (!m_tileCount)
        return false;
    for (UINT i = 0; i < m_columns; ++i)
        for (UINT j = 0; j < m_rows; ++j) {
            auto quad = std::make_unique<ScreenQuad>();
            // A last column or row may use only part of its texture, so u or v stops at that
            // share: a last column 100 wide in a 128-wide texture gives u = 0.78125.
            const float u
                = i + 1 == m_columns ? float(m_lastColumnWidth) / float(m_lastColumnTextureWidth) : 1.0f;
            const float v = j + 1 == m_rows ? float(m_lastRowHeight) / float(m_lastRowTextureHeight) : 1.0f;
            quad->SetTexCoords(0, 0, u, v, false);
            quad->SetDepth(m_depth, false);
            quad->SetColour(m_colour, false);
            m_quads.push_back(std::move(quad));
            m_shadowQuads.push_back(std::make_unique<ScreenQuad>());
        }
    SetShadow(m_shadowDx, m_shadowDy, m_shadowColour);
    Layout();
    return true;
}

void QuadPanel::Layout()
{
    const int width = m_columns ? int(m_lastColumnWidth + (m_columns - 1) * m_tileWidth) : 0;
    const int height = m_rows ? int(m_lastRowHeight + (m_rows - 1) * m_tileHeight) : 0;
    // Example: three columns of 256 with a last one of 100 give width 612. At scale 0.5, anchorX
    // 0.5 and positionX 400, g = 306 and left = 400 - 153 = 247.
    const int g = int(scale * float(width)), m = int(scale * float(height));
    m_screenRect.left = int(float(positionX) - float(g) * anchorX);
    m_screenRect.top = int(float(positionY) - float(m) * anchorY);
    m_screenRect.right = m_screenRect.left + g;
    m_screenRect.bottom = m_screenRect.top + m;
    // Until BuildQuads has made one quad per tile, only the screen rectangle is computed.
    if (m_quads.size() == m_tileCount) {
        int x = m_screenRect.left;
        for (UINT i = 0; i < m_columns; ++i) {
            const UINT columnWidth = i + 1 == m_columns ? m_lastColumnWidth : m_tileWidth;
            // Each tile's scaled size is truncated separately, so the tiles can fall short of the
            // screen rectangle by up to a pixel per tile.
            const int scaledWidth = int(scale * float(columnWidth));
            int y = m_screenRect.top;
            for (UINT j = 0; j < m_rows; ++j) {
                const UINT rowHeight = j + 1 == m_rows ? m_lastRowHeight : m_tileHeight;
                const int scaledHeight = int(scale * float(rowHeight));
                ScreenQuad& quad = *m_quads[Index(i, j)];
                ScreenQuad& shadow = *m_shadowQuads[Index(i, j)];
                quad.SetRect(x, y, scaledWidth, scaledHeight, false);
                shadow.CopyFrom(quad);
                shadow.SetRect(x + m_shadowDx, y + m_shadowDy, scaledWidth, scaledHeight, false);
                y += scaledHeight;
            }
            x += scaledWidth;
        }
    }
    UploadAll();
}

void QuadPanel::SetColour(D3DCOLOR colour)
{
    m_colour = colour;
    for (auto& quad : m_quads)
        quad->SetColour(colour, true);
}

void QuadPanel::SetAlpha(float a)
{
    // Written as !(a >= 0) so that a NaN also becomes 0.
    if (!(a >= 0.0f))
        a = 0.0f;
    if (a > 1.0f)
        a = 1.0f;
    // Only the alpha byte is replaced: 0.5 gives alpha 127 over the current RGB.
    SetColour((D3DCOLOR(a * 255.0f) << 24) | (m_colour & 0xFFFFFF));
}

void QuadPanel::SetDepth(float z)
{
    m_depth = z;
    for (auto& quad : m_quads)
        quad->SetDepth(z, true);
    for (auto& quad : m_shadowQuads)
        quad->SetDepth(z, true);
}

void QuadPanel::SetShadow(int dx, int dy, D3DCOLOR colour)
{
    m_shadowDx = dx;
    m_shadowDy = dy;
    m_shadowColour = colour;
    for (size_t k = 0; k < m_quads.size() && k < m_shadowQuads.size(); ++k) {
        ScreenQuad& shadow = *m_shadowQuads[k];
        const RECT& r = m_quads[k]->Rect();
        shadow.CopyFrom(*m_quads[k]);
        shadow.SetRect(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, false);
        shadow.SetColour(colour, false);
    }
}

void QuadPanel::UploadAll()
{
    // Shadows are uploaded only when their colour has a non-zero alpha byte.
    if (HasShadow())
        for (auto& quad : m_shadowQuads)
            quad->Upload();
    for (auto& quad : m_quads)
        quad->Upload();
}

void QuadPanel::Draw()
{
    if (!g_GuiDevice)
        return;
    g_GuiDevice->SetFVF(ScreenQuad::kFvf);
    for (size_t k = 0; k < m_quads.size(); ++k) {
        if (!m_quads[k]->Buffer())
            continue;
        // Tiles beyond the texture list are drawn with no texture.
        g_GuiDevice->SetTexture(0, k < m_textures.size() ? m_textures[k] : nullptr);
        g_GuiDevice->SetStreamSource(0, m_quads[k]->Buffer(), 0, sizeof(QuadVertex));
        g_GuiDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
    }
}

void QuadPanel::Release()
{
    ReleaseQuads();
    TiledSurface::Release();
}

void QuadPanel::ReleaseQuads()
{
    m_quads.clear();
    m_shadowQuads.clear();
}
