#pragma once
// What a D3DFORMAT holds: bits per pixel, alpha, depth and stencil bits, and the bytes of a row.
// Every helper answers 0 for a format it does not know.

#include <d3d9.h>

int GetFormatBitsPerPixel(D3DFORMAT format);
int GetFormatAlphaBits(D3DFORMAT format);
int GetFormatDepthBits(D3DFORMAT format);
int GetFormatStencilBits(D3DFORMAT format);
// Bytes of one row of width pixels: every 4x4 block the row touches for the compressed formats
// (a partly covered block still takes its full size; never less than one block), otherwise whole
// 32-bit words.
int GetFormatRowPitch(D3DFORMAT format, int width);
