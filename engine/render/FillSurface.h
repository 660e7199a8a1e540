#pragma once
// Fills a whole surface with one colour, converted to the surface's format as a picture loaded
// into it would be.

#include <d3d9.h>

// A 1 x 1 A8R8G8B8 scratch surface holding colour (0xAARRGGBB) is stretched over the whole of
// surface. D3DERR_INVALIDCALL without a surface; the scratch surface is made on the surface's own
// device.
HRESULT FillSurfaceWithColour(IDirect3DSurface9* surface, D3DCOLOR colour);
