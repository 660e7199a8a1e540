#pragma once
// ID3DXMesh: a vertex buffer and an index buffer of one device, the declaration that describes the
// vertices, an attribute id per face and the attribute table. The mesh holds a reference on the
// device and on both buffers. The operations that make new meshes work on a copy of the mesh's
// contents in memory (MeshContents).

#include <d3dx9mesh.h>

#include <cstdint>
#include <vector>

namespace platform::d3dx9 {

struct MeshContents {
    std::vector<D3DVERTEXELEMENT9> declaration; // ends with D3DDECL_END()
    UINT stride = 0;
    std::vector<BYTE> vertices; // stride bytes each
    std::vector<uint32_t> indices; // three per face
    std::vector<DWORD> attributes; // one per face
    std::vector<D3DXATTRIBUTERANGE> table; // may be empty

    DWORD VertexCount() const { return stride ? static_cast<DWORD>(vertices.size() / stride) : 0; }
    DWORD FaceCount() const { return static_cast<DWORD>(indices.size() / 3); }
};

// One entry per run of equal attribute ids in face order, with the range of vertices its faces use.
std::vector<D3DXATTRIBUTERANGE> AttributeRuns(
    const std::vector<uint32_t>& indices, const std::vector<DWORD>& attributes);

class Mesh final : public ID3DXMesh {
public:
    // Takes over one reference on each buffer and adds one on the device. declaration ends with
    // D3DDECL_END().
    Mesh(IDirect3DDevice9* device, IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices,
        const std::vector<D3DVERTEXELEMENT9>& declaration, DWORD faces, DWORD vertexCount, DWORD stride,
        DWORD options);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE DrawSubset(DWORD attribId) override;
    DWORD STDMETHODCALLTYPE GetNumFaces() override { return m_faces; }
    DWORD STDMETHODCALLTYPE GetNumVertices() override { return m_vertexCount; }
    DWORD STDMETHODCALLTYPE GetFVF() override { return m_fvf; }
    HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;
    DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() override { return m_stride; }
    DWORD STDMETHODCALLTYPE GetOptions() override { return m_options; }
    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* device) override;
    HRESULT STDMETHODCALLTYPE CloneMeshFVF(
        DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone) override;
    HRESULT STDMETHODCALLTYPE CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration,
        LPDIRECT3DDEVICE9 device, ID3DXMesh** clone) override;
    HRESULT STDMETHODCALLTYPE GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* buffer) override;
    HRESULT STDMETHODCALLTYPE GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* buffer) override;
    HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() override;
    HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() override;
    HRESULT STDMETHODCALLTYPE GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override;
    HRESULT STDMETHODCALLTYPE ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* pointReps) override;
    HRESULT STDMETHODCALLTYPE GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override;
    HRESULT STDMETHODCALLTYPE UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;

    HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD flags, DWORD** data) override;
    HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() override;
    HRESULT STDMETHODCALLTYPE OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
        DWORD* faceRemap, LPD3DXBUFFER* vertexRemap) override;
    HRESULT STDMETHODCALLTYPE SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) override;

    // A copy of everything the mesh holds.
    HRESULT ReadContents(MeshContents* out);
    // Replaces vertices, faces, attributes and table by contents of the same layout (new buffers of
    // the same pools when the sizes change).
    HRESULT WriteContents(const MeshContents& contents);

private:
    ~Mesh();

    ULONG m_refs = 1;
    IDirect3DDevice9* m_device;
    IDirect3DVertexBuffer9* m_vertices;
    IDirect3DIndexBuffer9* m_indices;
    IDirect3DVertexDeclaration9* m_drawDeclaration = nullptr; // made on the first DrawSubset
    std::vector<D3DVERTEXELEMENT9> m_declaration;
    DWORD m_fvf;
    DWORD m_faces;
    DWORD m_vertexCount;
    DWORD m_stride;
    DWORD m_options;
    std::vector<DWORD> m_attributes;
    bool m_attributesLocked = false;
    std::vector<D3DXATTRIBUTERANGE> m_table;
};

// The mesh behind an interface the layer made, or null.
Mesh* MeshOf(ID3DXBaseMesh* mesh);
// A new mesh of contents: 32-bit indices when options ask for them; the table as given.
HRESULT CreateMeshFromContents(
    const MeshContents& contents, DWORD options, IDirect3DDevice9* device, ID3DXMesh** mesh);

} // namespace platform::d3dx9
