/*
 * Turns a mesh into shadow-volume geometry and draws it. Build clones the source mesh to positions
 * with 32-bit indices, has D3DX find the point representatives of coincident vertices, and copies
 * positions and indices out. BuildGeometry makes faces from the triangles, and Extrude gives each
 * face its own three vertices carrying the face normal and joins each matched pair of opposite
 * edges with a quad of no area. Open edges are closed by fan patches, and the whole extrusion runs
 * again. The result goes into a managed one-subset mesh that Render draws with every pass of
 * "ShowShadowVolume"; DeviceReset builds it only when none exists, and DeviceLost releases it.
 */
#include "engine/render/ShadowVolume.h"

#include "engine/render/BufferLockGuard.h"
#include "engine/render/CameraView.h"
#include "engine/render/MeshParts.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/SkinBinding.h"

#include <cstring>
#include <map>
#include <utility>

namespace {

// Two FLOAT3 elements at offsets 0 and 12 match the six floats of Vertex (24 bytes); both the mesh
// and the vertex declaration use this layout.
const D3DVERTEXELEMENT9 kDeclaration[]
    = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};

// One triangle of the shadow geometry by the representatives of its corners.
struct Face {
    // Edges are matched by these, not by vertex index, so split vertices at one position still
    // count as one corner.
    uint32_t corners[3]; // representatives: coincident positions share one
    D3DXVECTOR3 positions[3];
};

// The shadow geometry of faces: three vertices of each face's own with its normal, and a quad of
// no area joining every edge to the reversed edge of another face. Edges without a partner are
// returned in open (as pairs of representatives, a to b, with the face and corner).
struct OpenEdge {
    uint32_t from, to;
    size_t face;
    int corner;
};

// Each call clears vertices and triangles, so a second call rebuilds everything from the faces it
// is given.
void Extrude(const std::vector<Face>& faces, std::vector<ShadowVolume::Vertex>* vertices,
    std::vector<uint32_t>* triangles, std::vector<OpenEdge>* open)
{
    vertices->clear();
    triangles->clear();
    vertices->reserve(faces.size() * 3);
    for (const Face& f : faces) {
        D3DXVECTOR3 a = f.positions[1] - f.positions[0], b = f.positions[2] - f.positions[0], n;
        D3DXVec3Cross(&n, &a, &b);
        const float length = D3DXVec3Length(&n);
        // A face of no area keeps a zero normal instead of dividing by zero.
        if (length > 0)
            n /= length;
        for (int k = 0; k < 3; ++k) {
            const D3DXVECTOR3& p = f.positions[k];
            vertices->push_back({p.x, p.y, p.z, n.x, n.y, n.z});
        }
        // Face i always owns vertices 3i .. 3i+2; the edge quads below compute their indices from
        // this.
        const uint32_t base = static_cast<uint32_t>(vertices->size() - 3);
        triangles->insert(triangles->end(), {base, base + 1, base + 2});
    }
    // Edges waiting for a partner, by their representatives from and to.
    std::multimap<std::pair<uint32_t, uint32_t>, std::pair<size_t, int>> waiting;
    // The first edge of a pair waits; the reversed edge (to, from) from another face finds it and
    // consumes it.
    for (size_t i = 0; i < faces.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t from = faces[i].corners[k], to = faces[i].corners[(k + 1) % 3];
            // Both corners share one representative, as in a collapsed triangle.
            if (from == to)
                continue; // an edge of no length needs no join
            const auto partner = waiting.find(std::make_pair(to, from));
            if (partner == waiting.end()) {
                waiting.emplace(std::make_pair(from, to), std::make_pair(i, k));
                continue;
            }
            // This face's edge p -> q, the partner's r -> s with r at q and s at p: the quad
            // q, p, s, r turns each edge back on itself.
            const uint32_t p = static_cast<uint32_t>(i * 3 + k),
                           q = static_cast<uint32_t>(i * 3 + (k + 1) % 3);
            const size_t g = partner->second.first;
            const int m = partner->second.second;
            const uint32_t r = static_cast<uint32_t>(g * 3 + m),
                           s = static_cast<uint32_t>(g * 3 + (m + 1) % 3);
            // For example, face 0 with k = 0 gives p = 0 and q = 1, and a partner face 1 with m =
            // 2 gives r = 5 and s = 3, so the triangles are (1, 0, 3) and (1, 3, 5). Here q and r
            // share a position, as do p and s, so the quad has no area until the shader moves
            // vertices with different normals apart.
            triangles->insert(triangles->end(), {q, p, s, q, s, r});
            // Erasing the partner lets each waiting edge join only once; a third face on the same
            // edge waits and may end up open.
            waiting.erase(partner);
        }
    }
    // Whatever still waits has no partner and is returned in multimap key order.
    open->clear();
    for (const auto& edge : waiting)
        open->push_back({edge.first.first, edge.first.second, edge.second.first, edge.second.second});
}

// Faces that close every loop of open edges (a fan over each loop, turned against it).
std::vector<Face> Patches(const std::vector<Face>& faces, const std::vector<OpenEdge>& open)
{
    std::multimap<uint32_t, size_t> leaving; // open edge indices by their start
    for (size_t e = 0; e < open.size(); ++e)
        leaving.emplace(open[e].from, e);
    std::vector<bool> used(open.size(), false);
    std::vector<Face> patches;
    // Starting from each unused edge, the loop follows an unused edge that leaves the current end
    // until the chain returns to its start.
    for (size_t start = 0; start < open.size(); ++start) {
        if (used[start])
            continue;
        std::vector<size_t> loop {start};
        used[start] = true;
        bool closed = false;
        while (!closed) {
            const uint32_t at = open[loop.back()].to;
            if (at == open[start].from) {
                closed = true;
                break;
            }
            size_t next = open.size();
            // Takes the first unused edge leaving this corner in the multimap's order, where edges
            // with the same start keep their insertion order.
            for (auto it = leaving.lower_bound(at); it != leaving.end() && it->first == at; ++it) {
                if (!used[it->second]) {
                    next = it->second;
                    break;
                }
            }
            // Edges already taken into a dead-end chain stay marked used, so they never start or
            // join another loop.
            if (next == open.size())
                break; // a chain that leads nowhere stays open
            used[next] = true;
            loop.push_back(next);
        }
        // A closed loop of two edges (a to b, then b to a) would give a fan with no faces, so it
        // is skipped.
        if (!closed || loop.size() < 3)
            continue;
        // The edge's start is corners[corner] of its face, so its position comes from the same
        // slot.
        const auto corner = [&](size_t e, uint32_t* rep, D3DXVECTOR3* position) {
            *rep = open[e].from;
            *position = faces[open[e].face].positions[open[e].corner];
        };
        Face first;
        corner(loop[0], &first.corners[0], &first.positions[0]);
        // A fan from the loop's first corner with reversed winding. For corners v0 .. v3, it makes
        // the faces (v0, v2, v1) and (v0, v3, v2), whose edges v1 to v0, v2 to v1 and so on run
        // against the open edges and will pair with them.
        for (size_t i = 1; i + 1 < loop.size(); ++i) {
            Face f;
            f.corners[0] = first.corners[0];
            f.positions[0] = first.positions[0];
            corner(loop[i + 1], &f.corners[1], &f.positions[1]);
            corner(loop[i], &f.corners[2], &f.positions[2]);
            patches.push_back(f);
        }
    }
    return patches;
}

} // namespace

void ShadowVolume::BuildGeometry(const std::vector<D3DXVECTOR3>& positions,
    const std::vector<uint32_t>& indices, const std::vector<uint32_t>& pointReps,
    std::vector<Vertex>* vertices, std::vector<uint32_t>* triangles)
{
    std::vector<Face> faces;
    // A trailing partial triangle is ignored.
    for (size_t t = 0; t + 3 <= indices.size(); t += 3) {
        Face f;
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = indices[t + k];
            // An index outside either table drops the whole triangle.
            inside = inside && index < positions.size() && index < pointReps.size();
            if (!inside)
                break;
            f.corners[k] = pointReps[index];
            f.positions[k] = positions[index];
        }
        if (inside)
            faces.push_back(f);
    }
    std::vector<OpenEdge> open;
    Extrude(faces, vertices, triangles, &open);
    // The mesh is closed, so the first extrusion is final.
    if (open.empty())
        return;
    const std::vector<Face> patches = Patches(faces, open);
    if (patches.empty())
        return;
    faces.insert(faces.end(), patches.begin(), patches.end());
    // This reruns over the original faces plus the patches; the patch edges pair with the formerly
    // open edges. Edges from chains that never closed still get no quad, and the new open list is
    // not used.
    Extrude(faces, vertices, triangles, &open);
}

ShadowVolume::ShadowVolume(const StrongHandle<MeshParts>& source)
    : m_source(source), m_effect("ShadowVolume.fx")
{
}

ShadowVolume::~ShadowVolume()
{
    // DeviceLost releases the shadow mesh; Release frees the declaration and drops the source.
    DeviceLost();
    Release();
}

void ShadowVolume::Release()
{
    if (m_declaration) {
        m_declaration->Release();
        m_declaration = nullptr;
    }
    m_source.Reset();
}

HRESULT ShadowVolume::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    // A mesh that already exists is kept across a reset; only a missing one is built.
    return m_shadowMesh ? S_OK : Build(device);
}

HRESULT ShadowVolume::DeviceLost()
{
    if (m_shadowMesh) {
        m_shadowMesh->Release();
        m_shadowMesh = nullptr;
    }
    return S_OK;
}

HRESULT ShadowVolume::Build(IDirect3DDevice9* device)
{
    MeshWrapper* wrapper = m_source ? m_source->Mesh().Get() : nullptr;
    ID3DXMesh* mesh = wrapper ? wrapper->Mesh() : nullptr;
    if (!mesh || !device)
        return E_FAIL;
    ID3DXMesh* points = nullptr;
    // A system-memory copy with positions only and 32-bit indices lets the buffers be read and
    // copied straight into the vectors below.
    HRESULT result = mesh->CloneMeshFVF(D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, device, &points);
    if (FAILED(result) || !points)
        return FAILED(result) ? result : E_FAIL;
    // Positions are copied with a stride of 12 bytes, so any other vertex size is refused.
    if (points->GetNumBytesPerVertex() != sizeof(D3DXVECTOR3)) {
        points->Release();
        return E_FAIL;
    }
    const DWORD faceCount = points->GetNumFaces();
    const DWORD vertexCount = points->GetNumVertices();
    std::vector<DWORD> adjacency(static_cast<size_t>(faceCount) * 3);
    std::vector<DWORD> reps(vertexCount);
    std::vector<D3DXVECTOR3> positions(vertexCount);
    std::vector<uint32_t> indices(static_cast<size_t>(faceCount) * 3);
    // Each step runs only while every earlier one has succeeded; the clone is released on every
    // path after this point.
    result = points->GenerateAdjacency(0.0001f, adjacency.data());
    if (SUCCEEDED(result))
        result = points->ConvertAdjacencyToPointReps(adjacency.data(), reps.data());
    void* data = nullptr;
    if (SUCCEEDED(result) && SUCCEEDED(result = points->LockVertexBuffer(D3DLOCK_READONLY, &data))) {
        std::memcpy(positions.data(), data, positions.size() * sizeof(D3DXVECTOR3));
        points->UnlockVertexBuffer();
    }
    if (SUCCEEDED(result) && SUCCEEDED(result = points->LockIndexBuffer(D3DLOCK_READONLY, &data))) {
        std::memcpy(indices.data(), data, indices.size() * sizeof(uint32_t));
        points->UnlockIndexBuffer();
    }
    points->Release();
    if (FAILED(result))
        return result;

    // Converts the DWORD representatives to the uint32_t that BuildGeometry takes.
    std::vector<uint32_t> pointReps(reps.begin(), reps.end());
    std::vector<Vertex> vertices;
    std::vector<uint32_t> triangles;
    BuildGeometry(positions, indices, pointReps, &vertices, &triangles);
    if (vertices.empty() || triangles.empty())
        return E_FAIL;

    ID3DXMesh* shadow = nullptr;
    result = D3DXCreateMesh(static_cast<DWORD>(triangles.size() / 3), static_cast<DWORD>(vertices.size()),
        D3DXMESH_32BIT | D3DXMESH_MANAGED, kDeclaration, device, &shadow);
    if (FAILED(result) || !shadow)
        return FAILED(result) ? result : E_FAIL;
    if (SUCCEEDED(shadow->LockVertexBuffer(0, &data))) {
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
        shadow->UnlockVertexBuffer();
    }
    if (SUCCEEDED(shadow->LockIndexBuffer(0, &data))) {
        std::memcpy(data, triangles.data(), triangles.size() * sizeof(uint32_t));
        shadow->UnlockIndexBuffer();
    }
    DWORD* attributes = nullptr;
    if (SUCCEEDED(shadow->LockAttributeBuffer(0, &attributes))) {
        // Every face goes in attribute 0, the single subset that Render draws.
        std::memset(attributes, 0, triangles.size() / 3 * sizeof(DWORD));
        shadow->UnlockAttributeBuffer();
    }
    m_shadowMesh = shadow;
    // The declaration is made once and survives device loss; only Release frees it.
    if (!m_declaration)
        device->CreateVertexDeclaration(kDeclaration, &m_declaration);
    return S_OK;
}

HRESULT ShadowVolume::Render(IDirect3DDevice9* device, CameraView& camera)
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || !device)
        return E_FAIL;
    const Matrix4& view = camera.GetView();
    const Matrix4& projection = camera.GetProjection();
    // Row-vector order: world, then view, then projection.
    const Matrix4 worldView = m_world * view;
    const Matrix4 worldViewProjection = worldView * projection;
    effect->SetMatrix("g_mWorldView", &worldView);
    effect->SetMatrix("g_mProj", &projection);
    effect->SetMatrix("g_mWorldViewProjection", &worldViewProjection);
    effect->SetMatrix("g_mView", &view);
    D3DXVECTOR3 light(0.0f, 800.0f, 0.0f), lightView;
    // The light is a fixed world point, carried into view space to match g_mWorldView.
    D3DXVec3TransformCoord(&lightView, &light, &view);
    effect->SetValue("g_vLightView", &lightView, sizeof lightView);
    const float denominator = 1.0f - projection._33;
    // For a D3DX perspective matrix, _33 = f/(f-n) and _43 = -nf/(f-n), so the ratio gives f. For
    // example, n = 1 and f = 100 give -(100/99) / (-(1/99)) = 100. When _33 is 1, the value passed
    // is 0.
    effect->SetFloat("g_fFarClip", denominator != 0.0f ? projection._43 / denominator : 0.0f);
    const SkinBinding* skin = m_source ? m_source->Skin().Get() : nullptr;
    // The bone count is the skin's palette size, or 0 for a mesh without a skin.
    effect->SetInt("g_iNumBones", skin ? static_cast<INT>(skin->PaletteSize()) : 0);
    effect->SetTechnique("ShowShadowVolume");
    // The parameters and technique are set even when there is nothing to draw, and that case
    // counts as success.
    if (!m_shadowMesh)
        return S_OK;
    if (m_declaration)
        device->SetVertexDeclaration(m_declaration);
    UINT passes = 0;
    HRESULT result = effect->Begin(&passes, 0);
    if (FAILED(result))
        return result;
    for (UINT p = 0; p < passes; ++p) {
        effect->BeginPass(p);
        // Pushes the values set above to the device within the pass before the draw.
        effect->CommitChanges();
        m_shadowMesh->DrawSubset(0);
        effect->EndPass();
    }
    return effect->End();
}
