#pragma once
// Textures of the 2D interface made from picture files in a size and format the device takes (the
// texture manager's rules), on the shell's current device.

#include "engine/io/DataBlock.h"

#include <d3d9.h>

// IDirect3DDevice9::CreateTexture on the shell's current device; D3DERR_INVALIDCALL without one.
HRESULT CreateDeviceTexture(IDirect3DTexture9** out, UINT width, UINT height, D3DFORMAT format, UINT levels,
    DWORD usage, D3DPOOL pool);

// A managed texture from the picture in block: width x height when both are given, else the source
// rectangle's size when one is given, else the picture's, fitted to the device (AdjustSize), in the
// device's substitute for the picture's format (ChooseFormat with alpha). Level 0 is loaded from the
// source rectangle (all of the picture without one); levels other than 1 are built down from it.
// *out is null on every failure; no block gives S_OK and no texture.
HRESULT CreateTextureFromBlock(IDirect3DTexture9** out, UINT width, UINT height, const DataBlock* block,
    const RECT* sourceRect, bool alpha, UINT levels);

// Loads level 0 of texture (all of it) from the source rectangle of the picture in block.
HRESULT LoadTextureLevelFromBlock(
    IDirect3DTexture9* texture, const DataBlock* block, const RECT* sourceRect, DWORD filter);

// Fills every level below level 0 from level 0, box-filtered with dither.
HRESULT GenerateMipLevels(IDirect3DTexture9* texture);
