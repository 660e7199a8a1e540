#pragma once
// Something a frame can draw and bound: a mesh node, or a whole frame tree through its root.

#include <d3d9.h>

struct BoundingBox;

class Renderable {
public:
    virtual ~Renderable() = default;
    virtual HRESULT Draw(IDirect3DDevice9* device) = 0;
    // The box in the renderable's own space, or null when it has none.
    virtual const BoundingBox* GetBoundingBox() = 0;
};
