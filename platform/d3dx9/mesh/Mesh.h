#pragma once
// ID3DXMesh: a vertex buffer and an index buffer of one device, with the declaration that
// describes the vertices. The mesh holds a reference on the device and on both buffers.

#include <d3dx9mesh.h>

#include <vector>

namespace platform::d3dx9 {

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

    DWORD STDMETHODCALLTYPE GetNumFaces() override { return m_faces; }
    DWORD STDMETHODCALLTYPE GetNumVertices() override { return m_vertexCount; }
    HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;
    DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() override { return m_stride; }
    DWORD STDMETHODCALLTYPE GetOptions() override { return m_options; }
    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* device) override;
    HRESULT STDMETHODCALLTYPE GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* buffer) override;
    HRESULT STDMETHODCALLTYPE GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* buffer) override;
    HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() override;
    HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() override;

private:
    ~Mesh();

    ULONG m_refs = 1;
    IDirect3DDevice9* m_device;
    IDirect3DVertexBuffer9* m_vertices;
    IDirect3DIndexBuffer9* m_indices;
    std::vector<D3DVERTEXELEMENT9> m_declaration;
    DWORD m_faces;
    DWORD m_vertexCount;
    DWORD m_stride;
    DWORD m_options;
};

} // namespace platform::d3dx9
