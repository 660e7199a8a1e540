#pragma once
// D3DX meshes: a vertex buffer described by a vertex declaration and an index buffer of triangles,
// made together and handed out as one object.
//
// The buffers are ordinary device buffers: GetVertexBuffer and GetIndexBuffer give them with a
// reference added, for SetStreamSource and SetIndices. A mesh made without the SYSTEMMEM or MANAGED
// options lives in the default pool, so it must be released before the device is Reset.

#include <d3d9.h>

// Creation options (several may be combined).
enum _D3DXMESH {
    D3DXMESH_32BIT = 0x001, // 32-bit indices; without it 16-bit
    D3DXMESH_DONOTCLIP = 0x002,
    D3DXMESH_POINTS = 0x004,
    D3DXMESH_RTPATCHES = 0x008,
    D3DXMESH_VB_SYSTEMMEM = 0x010,
    D3DXMESH_VB_MANAGED = 0x020,
    D3DXMESH_VB_WRITEONLY = 0x040,
    D3DXMESH_VB_DYNAMIC = 0x080,
    D3DXMESH_IB_SYSTEMMEM = 0x100,
    D3DXMESH_IB_MANAGED = 0x200,
    D3DXMESH_IB_WRITEONLY = 0x400,
    D3DXMESH_IB_DYNAMIC = 0x800,
    D3DXMESH_VB_SHARE = 0x1000,
    D3DXMESH_USEHWONLY = 0x2000,
    D3DXMESH_NPATCHES = 0x4000,
    D3DXMESH_VB_SOFTWAREPROCESSING = 0x8000,
    D3DXMESH_IB_SOFTWAREPROCESSING = 0x10000,
    D3DXMESH_SYSTEMMEM = 0x110,
    D3DXMESH_MANAGED = 0x220,
    D3DXMESH_WRITEONLY = 0x440,
    D3DXMESH_DYNAMIC = 0x880,
    D3DXMESH_SOFTWAREPROCESSING = 0x18000,
};

extern const IID IID_ID3DXBaseMesh;
extern const IID IID_ID3DXMesh;

struct ID3DXBaseMesh : IUnknown {
    virtual DWORD STDMETHODCALLTYPE GetNumFaces() = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumVertices() = 0;
    // The declaration with its D3DDECL_END() terminator; the array holds MAX_FVF_DECL_SIZE elements.
    virtual HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() = 0;
    // The creation options.
    virtual DWORD STDMETHODCALLTYPE GetOptions() = 0;
    // Each with a reference added.
    virtual HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* ppVB) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ppIB) = 0;
    // The whole buffer with the D3DLOCK_ flags of the device buffers.
    virtual HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD Flags, LPVOID* ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD Flags, LPVOID* ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() = 0;
};

struct ID3DXMesh : ID3DXBaseMesh { };

typedef ID3DXBaseMesh* LPD3DXBASEMESH;
typedef ID3DXMesh* LPD3DXMESH;

// A mesh of NumFaces triangles over NumVertices vertices laid out as pDeclaration says (stream 0,
// ended by D3DDECL_END()); the buffers' contents start as zeros. D3DERR_INVALIDCALL for no faces or
// vertices, a malformed declaration or one using another stream, or more vertices than 16-bit
// indices can reach without D3DXMESH_32BIT; a device failure is passed on. *ppMesh is null on
// failure.
HRESULT WINAPI D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
    const D3DVERTEXELEMENT9* pDeclaration, LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppMesh);
