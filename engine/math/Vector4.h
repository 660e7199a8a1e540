#pragma once
// Four floats, a D3DXVECTOR4 with the engine's transform.

#include <d3dx9math.h>

struct Matrix4;

struct Vector4 : D3DXVECTOR4 {
    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : D3DXVECTOR4(x_, y_, z_, w_) { }
    Vector4(const D3DXVECTOR4& v) : D3DXVECTOR4(v) { }

    // this = this * m over all four components.
    Vector4& Transform(const Matrix4& m);
};
