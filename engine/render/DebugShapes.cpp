/*
 * Holds the debug primitives as function-local statics built on first call and draws them from
 * system memory with DrawIndexedPrimitiveUP in the PrimitiveMesh vertex format. DrawBox and
 * DrawAxes build a scale-and-translate matrix for the unit cube, multiply it by the caller's
 * matrix and set the product as the world transform before drawing. DrawLine sets an identity
 * world and clears the vertex shader. DrawMesh returns S_OK whatever the draw call reports; only
 * DrawLine passes on the device's result.
 */
#include "engine/render/DebugShapes.h"

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"

namespace DebugShapes {

const SphereMesh& Sphere()
{
    static const SphereMesh shape(8, 1.0f);
    return shape;
}

const BoxMesh& Box()
{
    static const BoxMesh shape(1.0f, false);
    return shape;
}

const BoxMesh& InwardBox()
{
    static const BoxMesh shape(1.0f, true);
    return shape;
}

const CylinderMesh& Cylinder()
{
    static const CylinderMesh shape(16, 1, true, 1.0f, 1.0f);
    return shape;
}

const GridMesh& Grid()
{
    static const GridMesh shape(1, 1, 1.0f, 1.0f, Vector3(0.0f, 0.0f, 0.0f));
    return shape;
}

HRESULT DrawMesh(IDirect3DDevice9* device, const PrimitiveMesh& mesh)
{
    device->SetFVF(PrimitiveMesh::kFvf);
    // The index count divided by 3 is the triangle count; mesh indices are 32-bit.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, mesh.VertexCount(), mesh.IndexCount() / 3,
        mesh.Indices().data(), D3DFMT_INDEX32, mesh.Vertices().data(), sizeof(PrimitiveVertex));
    return S_OK;
}

HRESULT DrawShape(IDirect3DDevice9* device, int kind)
{
    switch (kind) {
    case kSphere:
        return DrawMesh(device, Sphere());
    case kBox:
        return DrawMesh(device, Box());
    case kCylinder:
        return DrawMesh(device, Cylinder());
    case kGrid:
        return DrawMesh(device, Grid());
    case kInwardBox:
        return DrawMesh(device, InwardBox());
    default:
        return E_FAIL;
    }
}

HRESULT DrawBox(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world, bool cull)
{
    // saved starts as D3DCULL_CW and changed as false, so without cull nothing is read or
    // restored.
    DWORD saved = D3DCULL_CW;
    bool changed = false;
    if (cull) {
        device->GetRenderState(D3DRS_CULLMODE, &saved);
        if (saved != D3DCULL_CW) {
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            changed = true;
        }
    }
    const Vector3 size = box.max - box.min;
    const Vector3 centre = box.Centre();
    Matrix4 local;
    // The unit cube is stretched to the box's size and moved to its centre, and that happens
    // before world in row-vector order. For example, min (0, 0, 0) and max (2, 4, 6) give a scale
    // of (2, 4, 6) and a translation of (1, 2, 3).
    local.Scale(size.x, size.y, size.z);
    local.SetRow(3, centre);
    const Matrix4 placed = local * world;
    device->SetTransform(D3DTS_WORLD, &placed);
    const HRESULT result = DrawMesh(device, Box());
    // The cull mode is restored only when this call changed it, whatever the draw returned.
    if (changed)
        device->SetRenderState(D3DRS_CULLMODE, saved);
    return result;
}

HRESULT DrawLine(IDirect3DDevice9* device, const Vector3& from, const Vector3& to)
{
    // A line has no surface to light: its normals are left at zero.
    static PrimitiveVertex line[2] = {};
    // The static array is overwritten with both endpoints on every call before it is drawn.
    line[0] = {from.x, from.y, from.z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    line[1] = {to.x, to.y, to.z, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    // These indices are 16-bit, unlike the 32-bit indices of the meshes.
    static const uint16_t indices[2] = {0, 1};
    device->SetTransform(D3DTS_WORLD, &Matrix4::Identity());
    device->SetVertexShader(nullptr);
    device->SetFVF(PrimitiveMesh::kFvf);
    return device->DrawIndexedPrimitiveUP(
        D3DPT_LINELIST, 0, 2, 1, indices, D3DFMT_INDEX16, line, sizeof(PrimitiveVertex));
}

HRESULT DrawAxes(IDirect3DDevice9* device, const Matrix4& matrix, float length, float ratio)
{
    device->SetTexture(0, nullptr);
    // t is the thickness: a length of 2 and a ratio of 0.05 give boxes of 2 x 0.1 x 0.1.
    const float t = length * ratio;
    const struct {
        float r, g, b;
        float sx, sy, sz;
        float tx, ty, tz;
    } axes[3] = {{1, 0, 0, length, t, t, length / 2, 0, 0}, {0, 1, 0, t, length, t, 0, length / 2, 0},
        {0, 0, 1, t, t, length, 0, 0, length / 2}};
    HRESULT result = S_OK;
    for (const auto& axis : axes) {
        Matrix4 local;
        local.Scale(axis.sx, axis.sy, axis.sz);
        local.SetRow(3, Vector3(axis.tx, axis.ty, axis.tz));
        const Matrix4 placed = local * matrix;
        device->SetTransform(D3DTS_WORLD, &placed);
        D3DMATERIAL9 material = {};
        material.Diffuse = {axis.r, axis.g, axis.b, 1.0f};
        material.Ambient = material.Diffuse;
        device->SetMaterial(&material);
        // result keeps only the last box's result, and through DrawMesh that is S_OK for kBox.
        result = DrawShape(device, kBox);
    }
    return result;
}

} // namespace DebugShapes
