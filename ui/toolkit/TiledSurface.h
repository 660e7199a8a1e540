#pragma once
// An image cut into tiles that fit the device's texture limits, one managed texture per tile on the
// GUI's device, with a dirty rectangle per tile so that only what was repainted is uploaded again.
// Tiles are kept column by column, the rows of a column together.

#include <d3d9.h>
#include <windows.h>

#include <cstdint>
#include <vector>

class TiledSurface {
public:
    TiledSurface();
    virtual ~TiledSurface();
    TiledSurface(const TiledSurface&) = delete;
    TiledSurface& operator=(const TiledSurface&) = delete;

    // Cuts rect (null: the whole image) of an image of width x height pixels in sourceFormat into
    // tiles of tileSize (0: the largest the device takes), made in the device's substitute for
    // sourceFormat (one with alpha when a colour key is given), and uploads it all. A null
    // sourceFormat makes the tiles without textures. Answers BuildQuads.
    bool Initialise(const void* bits, int width, int height, D3DFORMAT sourceFormat, const RECT* rect,
        D3DCOLOR colourKey, UINT tileSize);
    // The tile grid of rect (and textures in format, unless it is 0). False for an empty rectangle.
    bool Create(const RECT& rect, UINT tileSize, D3DFORMAT format);
    // Marks the tiles under r (null: all) and unites r into their dirty rectangles.
    void MarkDirty(const RECT* r);
    // Copies the dirty part of every dirty tile from bits (rows of pitch bytes in format), the
    // colour key made transparent; then every tile is clean.
    void Upload(const void* bits, D3DFORMAT format, UINT pitch, D3DCOLOR colourKey);
    virtual void Release();
    // Called at the end of Initialise; the base has nothing to build.
    virtual bool BuildQuads();

    D3DFORMAT Format() const { return m_format; }
    UINT TileWidth() const { return m_tileWidth; }
    UINT TileHeight() const { return m_tileHeight; }
    UINT Columns() const { return m_columns; }
    UINT Rows() const { return m_rows; }
    UINT TileCount() const { return m_tileCount; }
    UINT LastColumnWidth() const { return m_lastColumnWidth; }
    UINT LastRowHeight() const { return m_lastRowHeight; }
    UINT LastColumnTextureWidth() const { return m_lastColumnTextureWidth; }
    UINT LastRowTextureHeight() const { return m_lastRowTextureHeight; }
    // Tile k counts column by column.
    IDirect3DTexture9* Texture(UINT k) const { return k < m_textures.size() ? m_textures[k] : nullptr; }
    const RECT& TileRect(UINT column, UINT row) const { return m_tileRects[Index(column, row)]; }
    bool IsDirty(UINT column, UINT row) const { return m_dirty[Index(column, row)] != 0; }
    const RECT& DirtyRect(UINT column, UINT row) const { return m_dirtyRects[Index(column, row)]; }

protected:
    size_t Index(UINT column, UINT row) const { return size_t(column) * m_rows + row; }

    D3DFORMAT m_format = D3DFORMAT(0);
    UINT m_tileWidth = 0;
    UINT m_tileHeight = 0;
    UINT m_lastColumnWidth = 0;
    UINT m_lastRowHeight = 0;
    UINT m_lastColumnTextureWidth = 0;
    UINT m_lastRowTextureHeight = 0;
    UINT m_columns = 0;
    UINT m_rows = 0;
    UINT m_tileCount = 0;
    std::vector<IDirect3DTexture9*> m_textures;
    std::vector<RECT> m_tileRects;
    std::vector<int32_t> m_dirty;
    std::vector<RECT> m_dirtyRects;
};
