/*
 * Creates textures on the shell's device and fills them with D3DX from picture files held in
 * memory. CreateTextureFromBlock reads the picture's size and format and lets the texture manager
 * fit the size and pick the format. It then creates a managed texture, loads level 0 and, unless
 * one level was asked for, builds the lower levels from level 0.
 */
#include "engine/render/TextureCreation.h"

#include "engine/render/ShellDevice.h"
#include "engine/render/TextureManager.h"

#include <d3dx9.h>

HRESULT CreateDeviceTexture(IDirect3DTexture9** out, UINT width, UINT height, D3DFORMAT format, UINT levels,
    DWORD usage, D3DPOOL pool)
{
    // *out is cleared before any check, so callers see null on every failure.
    if (out)
        *out = nullptr;
    IDirect3DDevice9* device = GetShellDevice();
    if (!device || !out)
        return D3DERR_INVALIDCALL;
    return device->CreateTexture(width, height, levels, usage, format, pool, out, nullptr);
}

HRESULT LoadTextureLevelFromBlock(
    IDirect3DTexture9* texture, const DataBlock* block, const RECT* sourceRect, DWORD filter)
{
    if (!texture || !block || !block->data || block->size <= 0)
        return D3DERR_INVALIDCALL;
    IDirect3DSurface9* level = nullptr;
    HRESULT result = texture->GetSurfaceLevel(0, &level);
    if (FAILED(result))
        return result;
    result = D3DXLoadSurfaceFromFileInMemory(
        level, nullptr, nullptr, block->data, UINT(block->size), sourceRect, filter, 0, nullptr);
    level->Release();
    return result;
}

HRESULT GenerateMipLevels(IDirect3DTexture9* texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    IDirect3DSurface9* top = nullptr;
    HRESULT result = texture->GetSurfaceLevel(0, &top);
    if (FAILED(result))
        return result;
    const DWORD count = texture->GetLevelCount();
    // The loop stops at the first failing level; each level is filtered straight from level 0
    // rather than from the level above it.
    for (DWORD i = 1; i < count && SUCCEEDED(result); ++i) {
        IDirect3DSurface9* level = nullptr;
        result = texture->GetSurfaceLevel(i, &level);
        if (SUCCEEDED(result)) {
            result = D3DXLoadSurfaceFromSurface(
                level, nullptr, nullptr, top, nullptr, nullptr, D3DX_FILTER_BOX | D3DX_FILTER_DITHER, 0);
            level->Release();
        }
    }
    top->Release();
    return result;
}

HRESULT CreateTextureFromBlock(IDirect3DTexture9** out, UINT width, UINT height, const DataBlock* block,
    const RECT* sourceRect, bool alpha, UINT levels)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!block)
        return S_OK;
    if (!block->data || block->size <= 0)
        return D3DXERR_INVALIDDATA;
    D3DXIMAGE_INFO info;
    HRESULT result = D3DXGetImageInfoFromFileInMemory(block->data, UINT(block->size), &info);
    if (FAILED(result))
        return result;

    UINT sourceWidth = info.Width, sourceHeight = info.Height;
    if (sourceRect) {
        // An empty or inverted rectangle is rejected before any texture is created.
        if (sourceRect->right <= sourceRect->left || sourceRect->bottom <= sourceRect->top)
            return D3DERR_INVALIDCALL;
        sourceWidth = UINT(sourceRect->right - sourceRect->left);
        sourceHeight = UINT(sourceRect->bottom - sourceRect->top);
    }
    // Both sides come from the source when either is zero: width 100 with height 0 gives the
    // source's width and height.
    if (width == 0 || height == 0) {
        width = sourceWidth;
        height = sourceHeight;
    }
    g_TextureManager.AdjustSize(width, height);
    const D3DFORMAT format = g_TextureManager.ChooseFormat(info.Format, alpha);

    IDirect3DTexture9* texture = nullptr;
    result = CreateDeviceTexture(&texture, width, height, format, levels, 0, D3DPOOL_MANAGED);
    if (FAILED(result))
        return result;
    // Same size and format let D3DX copy the pixels unfiltered; any rescale or format change is
    // box-filtered with dither.
    const bool unchanged = width == sourceWidth && height == sourceHeight && format == info.Format;
    result = LoadTextureLevelFromBlock(
        texture, block, sourceRect, unchanged ? D3DX_FILTER_NONE : D3DX_FILTER_BOX | D3DX_FILTER_DITHER);
    // levels 0 asks Direct3D for the whole chain down to 1 x 1, so those levels are built here
    // too.
    if (SUCCEEDED(result) && levels != 1)
        result = GenerateMipLevels(texture);
    // A texture that was created but could not be filled is released, not handed out.
    if (FAILED(result)) {
        texture->Release();
        return result;
    }
    *out = texture;
    return S_OK;
}
