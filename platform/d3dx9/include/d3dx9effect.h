#pragma once
// D3DX effects: effect files loaded into ID3DXEffect objects, parameters shared through an effect
// pool, techniques and passes that set device states and draw with the effect's GLSL programs.
//
// The effect files are text in the layer's own format (platform/d3dx9/effect/EffectFormat.md).
// Matrices keep Direct3D's row-vector convention: a D3DMATRIX set with SetMatrix reaches the GLSL
// code as a mat4 that is applied as `matrix * vector`, which computes Direct3D's vector * matrix.
//
// Handles (D3DXHANDLE) are either names (any C string) or values returned by the effect's Get*
// calls; a handle of one effect given to another reads as an unknown name. Every call that names
// something the effect does not have fails quietly with D3DERR_INVALIDCALL (or returns NULL).

#include <d3d9.h>
#include <d3dx9math.h>

#ifndef D3DXERR_INVALIDDATA
#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)
#endif

// Parameter flag: the parameter lives in the effect pool and is seen by every effect of the pool.
#define D3DX_PARAMETER_SHARED (1 << 0)

typedef LPCSTR D3DXHANDLE;
typedef D3DXHANDLE* LPD3DXHANDLE;

// A preprocessor definition handed to the effect's GLSL code.
struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};
typedef D3DXMACRO* LPD3DXMACRO;

// Include handlers are not supported: callers always pass NULL.
struct ID3DXInclude;
typedef ID3DXInclude* LPD3DXINCLUDE;

enum D3DXPARAMETER_CLASS {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
    D3DXPC_FORCE_DWORD = 0x7fffffff
};

enum D3DXPARAMETER_TYPE {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE2D = 7,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_FORCE_DWORD = 0x7fffffff
};

struct D3DXPARAMETER_DESC {
    LPCSTR Name;
    LPCSTR Semantic; // NULL when the parameter has none
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements; // 0 unless an array
    UINT Annotations;
    UINT StructMembers;
    DWORD Flags; // D3DX_PARAMETER_SHARED
    UINT Bytes; // the size of the value: 4 per component, times rows, columns and elements
};

extern const IID IID_ID3DXBuffer;
extern const IID IID_ID3DXEffectPool;
extern const IID IID_ID3DXBaseEffect;
extern const IID IID_ID3DXEffect;

// A block of bytes handed out by D3DX (the messages of a failed effect load: text with its NUL).
struct ID3DXBuffer : IUnknown {
    virtual LPVOID STDMETHODCALLTYPE GetBufferPointer() = 0;
    virtual DWORD STDMETHODCALLTYPE GetBufferSize() = 0;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

// Holds the values of the `shared` parameters of the effects created with it. A shared value
// lives as long as some effect of the pool declares it.
struct ID3DXEffectPool : IUnknown { };
typedef ID3DXEffectPool* LPD3DXEFFECTPOOL;

struct ID3DXBaseEffect : IUnknown {
    // Top-level parameter `Index` in declaration order (samplers included) when hParameter is NULL;
    // NULL past the last one.
    virtual D3DXHANDLE STDMETHODCALLTYPE GetParameter(D3DXHANDLE hParameter, UINT Index) = 0;
    virtual D3DXHANDLE STDMETHODCALLTYPE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) = 0;
    // For parameters and annotations.
    virtual HRESULT STDMETHODCALLTYPE GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) = 0;
    // The annotation `pName` of a parameter, technique or pass (hObject a handle, or a parameter
    // name).
    virtual D3DXHANDLE STDMETHODCALLTYPE GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) = 0;
    virtual D3DXHANDLE STDMETHODCALLTYPE GetTechniqueByName(LPCSTR pName) = 0;
    virtual D3DXHANDLE STDMETHODCALLTYPE GetPass(D3DXHANDLE hTechnique, UINT Index) = 0;

    // Raw bytes of a bool, int or float parameter (4 bytes a component); up to the parameter's size.
    virtual HRESULT STDMETHODCALLTYPE SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBool(D3DXHANDLE hParameter, BOOL b) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetInt(D3DXHANDLE hParameter, INT n) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFloat(D3DXHANDLE hParameter, FLOAT f) = 0;
    // A scalar parameter or float annotation as a float.
    virtual HRESULT STDMETHODCALLTYPE GetFloat(D3DXHANDLE hParameter, FLOAT* pf) = 0;
    // float .. float4 parameters take as many components of the vector as they have.
    virtual HRESULT STDMETHODCALLTYPE SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVectorArray(
        D3DXHANDLE hParameter, const D3DXVECTOR4* pVector, UINT Count)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVectorArray(D3DXHANDLE hParameter, D3DXVECTOR4* pVector, UINT Count)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMatrixArray(
        D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix, UINT Count)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
    // A string annotation; the text lives as long as the effect.
    virtual HRESULT STDMETHODCALLTYPE GetString(D3DXHANDLE hParameter, LPCSTR* ppString) = 0;
    // The effect holds a reference to the texture until another (or NULL) is set.
    virtual HRESULT STDMETHODCALLTYPE SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
};

struct ID3DXEffect : ID3DXBaseEffect {
    // Unknown techniques fail and leave the current one (at creation, the first of the file).
    virtual HRESULT STDMETHODCALLTYPE SetTechnique(D3DXHANDLE hTechnique) = 0;
    // D3D_OK when the device can draw the technique's passes; D3DERR_INVALIDCALL for an unknown
    // technique, E_FAIL for one the device cannot draw (its passes then fail to begin).
    virtual HRESULT STDMETHODCALLTYPE ValidateTechnique(D3DXHANDLE hTechnique) = 0;
    // Starts the current technique: *pPasses = its pass count. Saves the device states that the
    // technique's passes change (render states, textures and sampler states of its samplers); End
    // puts them back, so states set before Begin survive.
    virtual HRESULT STDMETHODCALLTYPE Begin(UINT* pPasses, DWORD Flags) = 0;
    // Sets the pass's states, textures and parameter values and binds its program; fails outside
    // Begin or inside another pass.
    virtual HRESULT STDMETHODCALLTYPE BeginPass(UINT Pass) = 0;
    // Values set inside a pass reach the draws only through CommitChanges.
    virtual HRESULT STDMETHODCALLTYPE CommitChanges() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndPass() = 0;
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
    // Around a device Reset; parameter values are kept.
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
};
typedef ID3DXEffect* LPD3DXEFFECT;

HRESULT WINAPI D3DXCreateEffectPool(LPD3DXEFFECTPOOL* ppPool);

// Loads an effect file (a Windows-style path); pDefines NULL or a list ended by a NULL Name,
// pInclude must be NULL. On failure *ppCompilationErrors (when given) receives the messages.
HRESULT WINAPI D3DXCreateEffectFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile,
    const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool,
    LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors);
// The same from effect text in memory.
HRESULT WINAPI D3DXCreateEffect(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen,
    const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool,
    LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors);

// The highest shader profile of the device ("ps_3_0", "vs_3_0" ...), or NULL when it has none.
// The environment variable TM_SHADER_PROFILE lowers the answers for tests: a list such as
// "ps_1_4", "ps_1_1,vs_1_1" or "none" (no profile at all; "ps_none" or "vs_none" for one kind).
LPCSTR WINAPI D3DXGetPixelShaderProfile(LPDIRECT3DDEVICE9 pDevice);
LPCSTR WINAPI D3DXGetVertexShaderProfile(LPDIRECT3DDEVICE9 pDevice);
