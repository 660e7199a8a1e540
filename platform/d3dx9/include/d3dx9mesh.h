#pragma once
// D3DX meshes: a vertex buffer described by a vertex declaration, an index buffer of triangles and
// an attribute (material) id per face, made together and handed out as one object; skin
// information for indexed vertex blending; the X file mesh loaders; normals and tangents.
//
// The buffers are ordinary device buffers: GetVertexBuffer and GetIndexBuffer give them with a
// reference added, for SetStreamSource and SetIndices, and what the CPU writes through a lock
// reaches the next draw. A mesh made without the SYSTEMMEM or MANAGED options lives in the default
// pool, so it must be released before the device is Reset.

#include <d3d9.h>
#include <d3dx9effect.h>
#include <d3dx9math.h>
#include <d3dx9xof.h>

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

// OptimizeInplace flags. COMPACT drops the vertices no face uses; ATTRSORT orders the faces by
// attribute id (keeping their order within an attribute) and the vertices by the first attribute
// that uses them (keeping their order within it), and leaves one attribute-table entry per id.
enum _D3DXMESHOPT {
    D3DXMESHOPT_COMPACT = 0x01000000,
    D3DXMESHOPT_ATTRSORT = 0x02000000,
};

// One subset: the faces of one attribute id, and the range of vertices they use.
struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};
typedef D3DXATTRIBUTERANGE* LPD3DXATTRIBUTERANGE;

// One subset of an indexed blended mesh and the bones of its palette: BoneId[i] is the bone of
// palette entry i, UINT_MAX for an unused entry.
struct D3DXBONECOMBINATION {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
    DWORD* BoneId;
};
typedef D3DXBONECOMBINATION* LPD3DXBONECOMBINATION;

// A material of an X file mesh; the texture name is null when the material has none.
struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};
typedef D3DXMATERIAL* LPD3DXMATERIAL;

// Effect instances of the loaded materials: X files in text form name none, so every entry is
// empty.
struct D3DXEFFECTDEFAULT {
    LPSTR pParamName;
    DWORD Type;
    DWORD NumBytes;
    LPVOID pValue;
};
struct D3DXEFFECTINSTANCE {
    LPSTR pEffectFilename;
    DWORD NumDefaults;
    D3DXEFFECTDEFAULT* pDefaults;
};
typedef D3DXEFFECTINSTANCE* LPD3DXEFFECTINSTANCE;

// The skinning templates a skinned X mesh defines in its own file.
extern const GUID DXFILEOBJ_XSkinMeshHeader;
extern const GUID DXFILEOBJ_SkinWeights;

extern const IID IID_ID3DXBaseMesh;
extern const IID IID_ID3DXMesh;
extern const IID IID_ID3DXSkinInfo;

struct ID3DXMesh;

struct ID3DXBaseMesh : IUnknown {
    // Draws the faces of one attribute id with the mesh's buffers and declaration.
    virtual HRESULT STDMETHODCALLTYPE DrawSubset(DWORD AttribId) = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumFaces() = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumVertices() = 0;
    // The FVF code that describes the vertices, 0 when no FVF code does.
    virtual DWORD STDMETHODCALLTYPE GetFVF() = 0;
    // The declaration with its D3DDECL_END() terminator; the array holds MAX_FVF_DECL_SIZE elements.
    virtual HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() = 0;
    // The creation options.
    virtual DWORD STDMETHODCALLTYPE GetOptions() = 0;
    // Each with a reference added.
    virtual HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
    // A copy with another vertex layout (and options, and device): every element of the new layout
    // takes the old element of the same usage and usage index, converted to its type; elements the
    // old layout lacks are zero. Faces, attributes and the attribute table are copied.
    virtual HRESULT STDMETHODCALLTYPE CloneMeshFVF(
        DWORD Options, DWORD FVF, LPDIRECT3DDEVICE9 pD3DDevice, ID3DXMesh** ppCloneMesh)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration,
        LPDIRECT3DDEVICE9 pD3DDevice, ID3DXMesh** ppCloneMesh)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* ppVB) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ppIB) = 0;
    // The whole buffer with the D3DLOCK_ flags of the device buffers.
    virtual HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD Flags, LPVOID* ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD Flags, LPVOID* ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() = 0;
    // With pAttribTable NULL, *pAttribTableSize = the number of entries (0 when the mesh has no
    // table); otherwise the entries.
    virtual HRESULT STDMETHODCALLTYPE GetAttributeTable(
        D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize)
        = 0;
    // For each vertex the lowest vertex that shares its corner across the adjacency.
    virtual HRESULT STDMETHODCALLTYPE ConvertAdjacencyToPointReps(const DWORD* pAdjacency, DWORD* pPRep) = 0;
    // Three entries per face: the face across edge (0,1), (1,2), (2,0), or 0xFFFFFFFF; corners count
    // as one when their positions lie within Epsilon on every axis.
    virtual HRESULT STDMETHODCALLTYPE GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) = 0;
    // Replaces the declaration by one of the same vertex size (the bytes are read anew, not
    // converted).
    virtual HRESULT STDMETHODCALLTYPE UpdateSemantics(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;
};

struct ID3DXMesh : ID3DXBaseMesh {
    // One attribute id per face.
    virtual HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD Flags, DWORD** ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() = 0;
    // See D3DXMESHOPT_; pAdjacencyIn (may be NULL) is the adjacency before, pAdjacencyOut receives
    // it after; pFaceRemap[new] = old face; *ppVertexRemap holds DWORD old vertex per new vertex.
    virtual HRESULT STDMETHODCALLTYPE OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn,
        DWORD* pAdjacencyOut, DWORD* pFaceRemap, LPD3DXBUFFER* ppVertexRemap)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAttributeTable(
        const D3DXATTRIBUTERANGE* pAttribTable, DWORD cAttribTableSize)
        = 0;
};

typedef ID3DXBaseMesh* LPD3DXBASEMESH;
typedef ID3DXMesh* LPD3DXMESH;

// Bones over the vertices of a mesh: per bone a name, an offset matrix (mesh space to bone
// space) and the vertices it moves with their weights.
struct ID3DXSkinInfo : IUnknown {
    // Replaces the bone's influences (copied).
    virtual HRESULT STDMETHODCALLTYPE SetBoneInfluence(
        DWORD bone, DWORD numInfluences, const DWORD* vertices, const FLOAT* weights)
        = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBoneInfluences(DWORD bone) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) = 0;
    // The most bones that move one vertex.
    virtual HRESULT STDMETHODCALLTYPE GetMaxVertexInfluences(DWORD* maxVertexInfluences) = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBones() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBoneName(DWORD Bone, LPCSTR pName) = 0;
    // NULL past the last bone; the text lives until the name is set again.
    virtual LPCSTR STDMETHODCALLTYPE GetBoneName(DWORD Bone) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBoneOffsetMatrix(DWORD Bone, const D3DXMATRIX* pBoneTransform) = 0;
    // NULL past the last bone; points into the skin information.
    virtual LPD3DXMATRIX STDMETHODCALLTYPE GetBoneOffsetMatrix(DWORD Bone) = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumVertices() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;
    // A copy of pMesh for indexed vertex blending with a palette of paletteSize bones. Each vertex
    // keeps its (at most 4) heaviest bones, its weights scaled to sum to 1; the declaration gains
    // BLENDWEIGHT (influences - 1 floats, the last weight being 1 minus the others; none for one
    // influence) and BLENDINDICES (UBYTE4, palette entries) after the position. The faces of each
    // attribute are split into bone combinations of at most paletteSize bones; each combination
    // is one subset (attribute id = combination number) with its own copy of the vertices it uses.
    // *pMaxVertexInfl is the influences per vertex the mesh is drawn with. The new mesh is made in
    // the managed pool unless Options asks for system memory, so a device Reset never waits on it.
    // A mesh whose faces need so many combinations that making them would look at each face more
    // than 256 times over is refused (D3DERR_INVALIDCALL).
    virtual HRESULT STDMETHODCALLTYPE ConvertToIndexedBlendedMesh(LPD3DXMESH pMesh, DWORD Options,
        DWORD paletteSize, const DWORD* pAdjacencyIn, LPDWORD pAdjacencyOut, DWORD* pFaceRemap,
        LPD3DXBUFFER* ppVertexRemap, DWORD* pMaxVertexInfl, DWORD* pNumBoneCombinations,
        LPD3DXBUFFER* ppBoneCombinationTable, LPD3DXMESH* ppMesh)
        = 0;
};
typedef ID3DXSkinInfo* LPD3DXSKININFO;

// A mesh of NumFaces triangles over NumVertices vertices laid out as pDeclaration says (stream 0,
// ended by D3DDECL_END()); the buffers' contents start as zeros. D3DERR_INVALIDCALL for no faces or
// vertices, a malformed declaration or one using another stream, or more vertices than 16-bit
// indices can reach without D3DXMESH_32BIT; a device failure is passed on. *ppMesh is null on
// failure.
HRESULT WINAPI D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
    const D3DVERTEXELEMENT9* pDeclaration, LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppMesh);

// Skin information for NumVertices vertices of the given layout and NumBones bones, with no
// influences, empty names and identity offsets.
HRESULT WINAPI D3DXCreateSkinInfo(
    DWORD NumVertices, const D3DVERTEXELEMENT9* pDeclaration, DWORD NumBones, LPD3DXSKININFO* ppSkinInfo);

// Every mesh of an X file joined into one, each placed by the transforms of the frames it sits in:
// *ppMaterials holds NumMaterials D3DXMATERIALs (texture names follow them in the buffer; one grey
// material when the file names none), the attribute ids number them, *ppAdjacency holds three
// DWORDs per face and *ppEffectInstances one empty entry per material. Each output pointer may be
// NULL. The loaded mesh has an attribute table. E_FAIL for a file that cannot be read, holds no
// mesh or holds a malformed one (the message, naming the file and line, goes to standard error).
HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR pFilename, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
    LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances,
    DWORD* pNumMaterials, LPD3DXMESH* ppMesh);
HRESULT WINAPI D3DXLoadMeshFromXInMemory(LPCVOID Memory, DWORD SizeOfMemory, DWORD Options,
    LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials,
    LPD3DXBUFFER* ppEffectInstances, DWORD* pNumMaterials, LPD3DXMESH* ppMesh);
// One X file Mesh object with its skin: *ppSkinInfo has one bone per SkinWeights child (no bones
// for a rigid mesh), over the loaded mesh's vertices.
HRESULT WINAPI D3DXLoadSkinMeshFromXof(LPD3DXFILEDATA pxofMesh, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
    LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances, DWORD* pMatOut,
    LPD3DXSKININFO* ppSkinInfo, LPD3DXMESH* ppMesh);

// Vertex normals (FLOAT3 NORMAL) from the faces around each vertex, weighted by face area; with
// an adjacency, the vertices sharing a corner share their normal.
HRESULT WINAPI D3DXComputeNormals(LPD3DXBASEMESH pMesh, const DWORD* pAdjacency);
// Fills the FLOAT3 TANGENT (TangentIndex) and BINORMAL (BinormIndex) elements from texture
// coordinate set TexStage and the normals: unit vectors along u and v, made orthogonal to the
// normal. Wrap and the adjacency are accepted and not used.
HRESULT WINAPI D3DXComputeTangent(LPD3DXMESH Mesh, DWORD TexStage, DWORD TangentIndex, DWORD BinormIndex,
    DWORD Wrap, const DWORD* pAdjacency);

// Elements before the D3DDECL_END() terminator.
UINT WINAPI D3DXGetDeclLength(const D3DVERTEXELEMENT9* decl);
// Bytes of one vertex of the given stream.
UINT WINAPI D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* decl, DWORD Stream);
