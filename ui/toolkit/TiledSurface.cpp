/*
 * Splits a rectangle into a grid of textures for drawing a large image with Direct3D. Create lays
 * out tiles of tileSize, or one tile adjusted by the texture manager, with a narrower last column
 * and shorter last row whose textures are rounded up to a power of two. MarkDirty records per tile
 * the part that changed, and Upload copies just those parts from a source image in its own format,
 * then clears every mark. Initialise chains these for a first full upload. Tile rectangles are in
 * the source image's coordinates, offset by the rectangle's corner.
 */
#include "ui/toolkit/TiledSurface.h"

#include "engine/render/FormatHelpers.h"
#include "engine/render/TextureManager.h"
#include "ui/toolkit/GuiDevice.h"
#include "ui/toolkit/RectMath.h"

#include <d3dx9.h>

#include <algorithm>

namespace {

// Smallest power of two not below v: 88 gives 128, 256 stays 256, 0 gives 1; the cap stops the
// shift at 2^31.
UINT PowerOfTwoAtLeast(UINT v)
{
    UINT p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

} // namespace

TiledSurface::TiledSurface() = default;

TiledSurface::~TiledSurface()
{
    // The qualified call runs this class's Release even where a derived class overrides it.
    TiledSurface::Release();
}

bool TiledSurface::Initialise(const void* bits, int width, int height, D3DFORMAT sourceFormat,
    const RECT* rect, D3DCOLOR colourKey, UINT tileSize)
{
    // The textures are made in the device's substitute, the pixels are read in the source's own
    // format and row pitch: the two are different formats.
    const D3DFORMAT textureFormat
        = sourceFormat ? g_TextureManager.ChooseFormat(sourceFormat, colourKey != 0) : D3DFORMAT(0);
    // Without rect the tiles cover the whole width x height image.
    const RECT whole {0, 0, width, height};
    if (!Create(rect ? *rect : whole, tileSize, textureFormat))
        return false;
    // With no source format only the tile rectangles are laid out: no textures, no upload.
    if (sourceFormat) {
        MarkDirty(nullptr);
        // The pitch comes from the source format and the full image width, since Upload reads
        // parts of the whole image.
        Upload(bits, sourceFormat, UINT(GetFormatRowPitch(sourceFormat, width)), colourKey);
    }
    return BuildQuads();
}

bool TiledSurface::Create(const RECT& rect, UINT tileSize, D3DFORMAT format)
{
    // Previous tiles go first; an empty rect leaves no tiles and answers false.
    Release();
    if (RectIsEmpty(rect))
        return false;
    const UINT w = UINT(RectWidth(rect)), h = UINT(RectHeight(rect));
    // tileSize 0 means one tile as big as the rect, as adjusted by the texture manager.
    if (tileSize) {
        m_tileWidth = m_tileHeight = tileSize;
    } else {
        m_tileWidth = w;
        m_tileHeight = h;
        g_TextureManager.AdjustSize(m_tileWidth, m_tileHeight);
    }
    if (!m_tileWidth || !m_tileHeight)
        return false;
    const bool squareOnly = (g_TextureManager.Caps().TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    m_columns = w / m_tileWidth;
    m_rows = h / m_tileHeight;
    m_lastColumnWidth = m_lastColumnTextureWidth = m_tileWidth;
    m_lastRowHeight = m_lastRowTextureHeight = m_tileHeight;
    // Example: w = 600 with 256 tiles gives two full columns and a third 88 wide, whose texture is
    // 128 wide, or 256 when only square textures are allowed.
    if (w % m_tileWidth) {
        m_lastColumnWidth = w % m_tileWidth;
        m_lastColumnTextureWidth = squareOnly ? m_tileWidth : PowerOfTwoAtLeast(m_lastColumnWidth);
        ++m_columns;
    }
    if (h % m_tileHeight) {
        m_lastRowHeight = h % m_tileHeight;
        m_lastRowTextureHeight = squareOnly ? m_tileHeight : PowerOfTwoAtLeast(m_lastRowHeight);
        ++m_rows;
    }
    m_format = format;
    m_tileCount = m_columns * m_rows;
    m_textures.assign(m_tileCount, nullptr);
    m_tileRects.assign(m_tileCount, RECT {0, 0, 0, 0});
    m_dirty.assign(m_tileCount, 0);
    m_dirtyRects.assign(m_tileCount, RECT {0, 0, 0, 0});
    int x = rect.left;
    for (UINT i = 0; i < m_columns; ++i) {
        const bool lastColumn = i + 1 == m_columns;
        const UINT columnWidth = lastColumn ? m_lastColumnWidth : m_tileWidth;
        int y = rect.top;
        for (UINT j = 0; j < m_rows; ++j) {
            const bool lastRow = j + 1 == m_rows;
            const UINT rowHeight = lastRow ? m_lastRowHeight : m_tileHeight;
            const size_t k = Index(i, j);
            // Textures are made only with a format and a published device; a failed one stays null
            // and Upload skips that tile.
            if (format && g_GuiDevice) {
                const UINT textureWidth = lastColumn ? m_lastColumnTextureWidth : m_tileWidth;
                const UINT textureHeight = lastRow ? m_lastRowTextureHeight : m_tileHeight;
                if (FAILED(g_GuiDevice->CreateTexture(
                        textureWidth, textureHeight, 1, 0, format, D3DPOOL_MANAGED, &m_textures[k], nullptr)))
                    m_textures[k] = nullptr;
            }
            // Each tile covers only the image part it shows, while its texture may be larger.
            m_tileRects[k] = MakeRect(x, y, int(columnWidth), int(rowHeight));
            y += int(m_tileHeight);
        }
        x += int(m_tileWidth);
    }
    return true;
}

void TiledSurface::MarkDirty(const RECT* r)
{
    if (!m_tileCount)
        return;
    if (!r) {
        for (size_t k = 0; k < m_tileCount; ++k) {
            m_dirty[k] = 1;
            m_dirtyRects[k] = m_tileRects[k];
        }
        return;
    }
    // Tiles are picked by dividing r's edges by the tile size and clamping to the grid; with 256
    // tiles, right 512 also reaches column 2, but its part there is empty, so that rectangle does
    // not grow.
    const int firstColumn = std::max(0, int(r->left) / int(m_tileWidth));
    const int lastColumn = std::min(int(m_columns) - 1, int(r->right) / int(m_tileWidth));
    const int firstRow = std::max(0, int(r->top) / int(m_tileHeight));
    const int lastRow = std::min(int(m_rows) - 1, int(r->bottom) / int(m_tileHeight));
    for (int i = firstColumn; i <= lastColumn; ++i)
        for (int j = firstRow; j <= lastRow; ++j) {
            const size_t k = Index(UINT(i), UINT(j));
            m_dirty[k] = 1;
            const RECT part = IntersectRects(*r, m_tileRects[k]);
            if (!RectIsEmpty(part))
                m_dirtyRects[k] = UnionRects(m_dirtyRects[k], part);
        }
}

void TiledSurface::Upload(const void* bits, D3DFORMAT format, UINT pitch, D3DCOLOR colourKey)
{
    if (!bits)
        return;
    for (size_t k = 0; k < m_tileCount; ++k) {
        const RECT& dirty = m_dirtyRects[k];
        // Unmarked tiles, tiles whose marked part missed them and tiles without a texture are
        // skipped.
        if (!m_dirty[k] || RectIsEmpty(dirty) || !m_textures[k])
            continue;
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(m_textures[k]->GetSurfaceLevel(0, &surface)) || !surface)
            continue;
        const RECT& tile = m_tileRects[k];
        // The source rectangle stays in image coordinates and the destination moves into the
        // texture: dirty (300, 10)-(320, 30) in the tile at (256, 0) lands at (44, 10)-(64, 30).
        const RECT destination = OffsetRectBy(dirty, -tile.left, -tile.top);
        // Converts from the source format; pixels matching a non-zero colourKey become transparent
        // black.
        D3DXLoadSurfaceFromMemory(surface, nullptr, &destination, bits, format, pitch, nullptr, &dirty,
            D3DX_FILTER_NONE, colourKey);
        surface->Release();
    }
    // All marks are cleared, including those of skipped tiles.
    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    std::fill(m_dirtyRects.begin(), m_dirtyRects.end(), RECT {0, 0, 0, 0});
}

void TiledSurface::Release()
{
    for (IDirect3DTexture9* texture : m_textures)
        if (texture)
            texture->Release();
    m_textures.clear();
    m_tileRects.clear();
    m_dirty.clear();
    m_dirtyRects.clear();
    // The tile size is kept; Create sets it again.
    m_columns = m_rows = m_tileCount = 0;
}

bool TiledSurface::BuildQuads()
{
    return true;
}
