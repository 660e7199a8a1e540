// D3DXComputeNormals and D3DXComputeTangent.

#include "platform/d3dx9/mesh/Mesh.h"
#include "platform/d3dx9/mesh/MeshAdjacency.h"
#include "platform/d3dx9/mesh/VertexElements.h"

#include <cmath>

namespace platform::d3dx9 {
namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
    V3() = default;
    V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) { }
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
    V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Length() const { return std::sqrt(Dot(*this)); }
    // Unit length, or false when too short to have a direction.
    bool Normalize()
    {
        const float length = Length();
        // Written as a negated comparison so that a NaN length also fails.
        if (!(length > 1e-12f))
            return false;
        *this = *this * (1.0f / length);
        return true;
    }
};

V3 Read3(const MeshContents& c, DWORD v, const D3DVERTEXELEMENT9& e)
{
    float value[4];
    ReadElement(c.vertices.data() + static_cast<size_t>(v) * c.stride + e.Offset, e.Type, value);
    return {value[0], value[1], value[2]};
}

void Write3(MeshContents& c, DWORD v, const D3DVERTEXELEMENT9& e, const V3& value)
{
    const float in[4] = {value.x, value.y, value.z, 0.0f};
    WriteElement(c.vertices.data() + static_cast<size_t>(v) * c.stride + e.Offset, e.Type, in);
}

// Any unit vector at right angles to n.
V3 Perpendicular(const V3& n)
{
    // Projects the x axis off n, or the y axis when n lies close to x. For example, n = (1,0,0)
    // uses y and gives (0,1,0). The fallback covers a degenerate n.
    V3 axis = std::fabs(n.x) < 0.9f ? V3(1, 0, 0) : V3(0, 1, 0);
    V3 p = axis - n * n.Dot(axis);
    if (!p.Normalize())
        p = V3(1, 0, 0);
    return p;
}

// Checked before any Read3, so reads stay inside the vertex array.
bool IndicesValid(const MeshContents& c)
{
    for (uint32_t index : c.indices) {
        if (index >= c.VertexCount())
            return false;
    }
    return true;
}

} // namespace
} // namespace platform::d3dx9

// Each face adds its unnormalised cross product, whose length is twice the face's area, so larger
// faces weigh more. Corners with the same representative share one sum, which makes split vertices
// get one smooth normal. Every vertex then writes its representative's normalised sum, or a zero
// vector when the sum has no direction.
HRESULT WINAPI D3DXComputeNormals(LPD3DXBASEMESH pMesh, const DWORD* pAdjacency)
{
    using namespace platform::d3dx9;
    Mesh* mesh = pMesh ? MeshOf(pMesh) : nullptr;
    if (!mesh)
        return D3DERR_INVALIDCALL;
    MeshContents c;
    if (HRESULT hr = mesh->ReadContents(&c); FAILED(hr))
        return hr;
    const D3DVERTEXELEMENT9* position = FindElement(c.declaration, D3DDECLUSAGE_POSITION, 0);
    const D3DVERTEXELEMENT9* normal = FindElement(c.declaration, D3DDECLUSAGE_NORMAL, 0);
    if (!position || !normal || !IndicesValid(c))
        return D3DERR_INVALIDCALL;
    const DWORD count = c.VertexCount();
    // Without adjacency, each vertex is its own representative and no sums are shared.
    std::vector<DWORD> reps(count);
    for (DWORD v = 0; v < count; ++v)
        reps[v] = v;
    if (pAdjacency && !PointRepsFromAdjacency(c.indices, count, pAdjacency, &reps))
        return D3DERR_INVALIDCALL;
    std::vector<V3> sums(count);
    for (size_t f = 0; f < c.FaceCount(); ++f) {
        const uint32_t* corner = &c.indices[f * 3];
        const V3 p0 = Read3(c, corner[0], *position);
        const V3 p1 = Read3(c, corner[1], *position);
        const V3 p2 = Read3(c, corner[2], *position);
        // Clockwise faces seen from the front: this cross product points at the viewer.
        const V3 n = (p1 - p0).Cross(p2 - p0);
        for (int i = 0; i < 3; ++i)
            sums[reps[corner[i]]] = sums[reps[corner[i]]] + n;
    }
    for (DWORD v = 0; v < count; ++v) {
        V3 n = sums[reps[v]];
        if (!n.Normalize())
            n = V3();
        Write3(c, v, *normal, n);
    }
    return mesh->WriteContents(c);
}

// Needs a position, a normal, the given texture coordinate set, and at least one of the tangent
// and binormal elements. The limits match a BYTE usage index and texture stages 0 to 7.
HRESULT WINAPI D3DXComputeTangent(LPD3DXMESH Mesh, DWORD TexStage, DWORD TangentIndex, DWORD BinormIndex,
    DWORD Wrap, const DWORD* pAdjacency)
{
    using namespace platform::d3dx9;
    platform::d3dx9::Mesh* mesh = Mesh ? MeshOf(Mesh) : nullptr;
    if (!mesh || TexStage > 7 || TangentIndex > 255 || BinormIndex > 255)
        return D3DERR_INVALIDCALL;
    MeshContents c;
    if (HRESULT hr = mesh->ReadContents(&c); FAILED(hr))
        return hr;
    const D3DVERTEXELEMENT9* position = FindElement(c.declaration, D3DDECLUSAGE_POSITION, 0);
    const D3DVERTEXELEMENT9* normal = FindElement(c.declaration, D3DDECLUSAGE_NORMAL, 0);
    const D3DVERTEXELEMENT9* uv
        = FindElement(c.declaration, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(TexStage));
    const D3DVERTEXELEMENT9* tangent
        = FindElement(c.declaration, D3DDECLUSAGE_TANGENT, static_cast<BYTE>(TangentIndex));
    const D3DVERTEXELEMENT9* binormal
        = FindElement(c.declaration, D3DDECLUSAGE_BINORMAL, static_cast<BYTE>(BinormIndex));
    if (!position || !normal || !uv || (!tangent && !binormal) || !IndicesValid(c))
        return D3DERR_INVALIDCALL;
    const DWORD count = c.VertexCount();
    std::vector<V3> tangents(count), binormals(count);
    for (size_t f = 0; f < c.FaceCount(); ++f) {
        const uint32_t* corner = &c.indices[f * 3];
        const V3 p0 = Read3(c, corner[0], *position);
        const V3 e1 = Read3(c, corner[1], *position) - p0;
        const V3 e2 = Read3(c, corner[2], *position) - p0;
        const V3 t0 = Read3(c, corner[0], *uv);
        const V3 d1 = Read3(c, corner[1], *uv) - t0;
        const V3 d2 = Read3(c, corner[2], *uv) - t0;
        // The determinant of the face's uv edges. Near zero, the texture gives the face no
        // direction, so it adds nothing.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-20f)
            continue;
        const float r = 1.0f / det;
        // Solves the positions as a combination of uv directions. For example, d1 = (1,0) and d2 =
        // (0,1) give det 1, t = e1 and b = e2.
        const V3 t = (e1 * d2.y - e2 * d1.y) * r;
        const V3 b = (e2 * d1.x - e1 * d2.x) * r;
        for (int i = 0; i < 3; ++i) {
            tangents[corner[i]] = tangents[corner[i]] + t;
            binormals[corner[i]] = binormals[corner[i]] + b;
        }
    }
    for (DWORD v = 0; v < count; ++v) {
        // A normal too short to normalise is taken as +z.
        V3 n = Read3(c, v, *normal);
        if (!n.Normalize())
            n = V3(0, 0, 1);
        // Gram-Schmidt: the tangent loses its normal component, and the binormal loses both its
        // normal and tangent components. A tangent with no direction left becomes any
        // perpendicular.
        V3 t = tangents[v] - n * n.Dot(tangents[v]);
        if (!t.Normalize())
            t = Perpendicular(n);
        V3 b = binormals[v] - n * n.Dot(binormals[v]) - t * t.Dot(binormals[v]);
        if (!b.Normalize()) {
            // Keep the handedness the texture suggests when it says anything at all.
            b = n.Cross(t);
            if (binormals[v].Dot(b) < 0)
                b = b * -1.0f;
        }
        if (tangent)
            Write3(c, v, *tangent, t);
        if (binormal)
            Write3(c, v, *binormal, b);
    }
    return mesh->WriteContents(c);
}
