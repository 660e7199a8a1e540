/*
 * Declares the Direct3D 9 interfaces callers program against: a factory function, the Direct3D
 * object that reports adapters and capabilities and makes devices, and the device with its
 * resource, state and drawing methods. Textures, surfaces and buffers derive from
 * IDirect3DResource9, so each can report its device and its type. Textures also derive from
 * IDirect3DBaseTexture9, the type SetTexture takes. Every interface is an abstract class of pure
 * virtual STDMETHODCALLTYPE methods on top of IUnknown, so objects are reached only through these
 * pointers and ended through Release.
 */
#pragma once
// Direct3D 9: the Direct3D object, the device and its resources, drawn with OpenGL.
//
// Reference counts are exact: every object starts at 1, AddRef/Release return the new count, and
// every resource, state block and declaration holds a reference on its device while the caller
// holds one on it, so a device released while such objects live reports a count above 0.
// Objects bound to the device (textures, streams, indices, targets, the declaration) stay alive
// while bound even after their last Release; that hold does not show in their count.

#include <d3d9caps.h>
#include <d3d9types.h>

// The value a caller built against these headers passes to Direct3DCreate9.
#define D3D_SDK_VERSION 32

// A flag bit for the Flags argument of GetAdapterIdentifier.
#define D3DENUM_WHQL_LEVEL 0x00000002L

// Declared ahead because the interfaces below name one another before their definitions, as
// CreateDevice does with the device.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DResource9;
struct IDirect3DBaseTexture9;
struct IDirect3DTexture9;
struct IDirect3DSurface9;
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct IDirect3DVertexDeclaration9;
struct IDirect3DStateBlock9;
struct IDirect3DVertexShader9;
struct IDirect3DPixelShader9;

// Interface identifiers to pass as riid to QueryInterface and to IDirect3DSurface9::GetContainer.
extern const IID IID_IDirect3D9;
extern const IID IID_IDirect3DDevice9;
extern const IID IID_IDirect3DResource9;
extern const IID IID_IDirect3DBaseTexture9;
extern const IID IID_IDirect3DTexture9;
extern const IID IID_IDirect3DSurface9;
extern const IID IID_IDirect3DVertexBuffer9;
extern const IID IID_IDirect3DIndexBuffer9;
extern const IID IID_IDirect3DVertexDeclaration9;
extern const IID IID_IDirect3DStateBlock9;

// The Direct3D object for SDK version 32 (D3D_SDK_VERSION), or NULL for any other version or when
// the display cannot be opened.
IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion);

// Adapter is an index below GetAdapterCount(). The Check methods return D3D_OK when a combination
// is supported and an error code otherwise.
struct IDirect3D9 : IUnknown {
    virtual UINT STDMETHODCALLTYPE GetAdapterCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(
        UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier)
        = 0;
    // Modes of one format are counted here and then read one at a time with EnumAdapterModes, Mode
    // running from 0 to the count minus one.
    virtual UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumAdapterModes(
        UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckDeviceType(
        UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat, BOOL bWindowed)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType,
        D3DFORMAT AdapterFormat, DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType,
        D3DFORMAT SurfaceFormat, BOOL Windowed, D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
        D3DFORMAT AdapterFormat, D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) = 0;
    // On success *ppReturnedDeviceInterface holds a new device whose count starts at 1, and the
    // caller owns that reference.
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
        DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
        IDirect3DDevice9** ppReturnedDeviceInterface)
        = 0;
};

// The base of textures, surfaces and buffers: GetType tells which of them an object is, and
// GetDevice hands back the device that made it.
struct IDirect3DResource9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual D3DRESOURCETYPE STDMETHODCALLTYPE GetType() = 0;
};

// With Levels 0 in CreateTexture, Direct3D 9 makes the full chain down to 1x1, so a 256x64 texture
// has 9 levels.
struct IDirect3DBaseTexture9 : IDirect3DResource9 {
    virtual DWORD STDMETHODCALLTYPE GetLevelCount() = 0;
};

// Level 0 is the largest image, and each further level halves the width and height but never goes
// below 1, so level 2 of a 256x64 texture is 64x16.
struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
    // A lock maps one level for the CPU until the matching UnlockRect(Level). pRect NULL covers
    // the whole level, and Pitch gives the bytes from one row to the next.
    virtual HRESULT STDMETHODCALLTYPE LockRect(
        UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) = 0;
};

// A 2D image: a texture level, the back buffer, a depth-stencil or an offscreen surface, reached
// through GetSurfaceLevel, GetBackBuffer or the device's Create calls.
struct IDirect3DSurface9 : IDirect3DResource9 {
    // The texture a level surface belongs to (riid IID_IDirect3DTexture9), or the device for the
    // back buffer and device-made surfaces (IID_IDirect3DDevice9).
    virtual HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** ppContainer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* pDesc) = 0;
    // As with texture levels, a lock lasts until UnlockRect and rows lie Pitch bytes apart, which
    // may be more than the width times the pixel size.
    virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;
};

// Lock takes a byte range. OffsetToLock and SizeToLock both 0 lock the whole buffer, and *ppbData
// points at the byte at OffsetToLock.
struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
    virtual HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

// Locked like vertex buffers. The Format in GetDesc tells whether indices are 16 or 32 bits wide.
struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
    virtual HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

// Made by CreateVertexDeclaration from an element array and set with SetVertexDeclaration to
// describe how stream data maps to vertex inputs.
struct IDirect3DVertexDeclaration9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // The elements with the D3DDECL_END() terminator; with pElement NULL only the count (terminator
    // included).
    virtual HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;
};

// Capture refreshes the recorded states from the device's current ones, and Apply writes them back
// to the device.
struct IDirect3DStateBlock9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT STDMETHODCALLTYPE Capture() = 0;
    virtual HRESULT STDMETHODCALLTYPE Apply() = 0;
};

// Shader objects are never made by this layer (effects draw through their own programs); the
// types exist so that SetVertexShader(NULL) and SetPixelShader(NULL) read as usual.
struct IDirect3DVertexShader9 : IUnknown { };
struct IDirect3DPixelShader9 : IUnknown { };

// One rendering context, together with the states, bound objects and targets it draws with.
struct IDirect3DDevice9 : IUnknown {
    // Lifetime, presentation, loss
    virtual HRESULT STDMETHODCALLTYPE TestCooperativeLevel() = 0;
    // As in COM, each interface pointer handed back through an out argument carries a reference
    // for the caller to Release.
    virtual HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** ppD3D9) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* pCaps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCursorProperties(
        UINT XHotSpot, UINT YHotSpot, IDirect3DSurface9* pCursorBitmap)
        = 0;
    virtual void STDMETHODCALLTYPE SetCursorPosition(int X, int Y, DWORD Flags) = 0;
    // Returns the cursor's previous visibility.
    virtual BOOL STDMETHODCALLTYPE ShowCursor(BOOL bShow) = 0;
    // Returns the device to a usable state with new presentation parameters; TestCooperativeLevel
    // tells whether drawing is possible or a Reset is due.
    virtual HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
    // All four arguments may be NULL, which shows the whole back buffer in the device's window.
    virtual HRESULT STDMETHODCALLTYPE Present(
        const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride, const void* pDirtyRegion)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBackBuffer(
        UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface9** ppBackBuffer)
        = 0;

    // Resources
    virtual HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage,
        D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle)
        = 0;
    // Length is in bytes. A non-zero FVF records the vertex format the buffer holds, while 0
    // leaves the layout to a vertex declaration.
    virtual HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
        IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle)
        = 0;
    // Format is D3DFMT_INDEX16 or D3DFMT_INDEX32, so a Length of 600 holds 300 or 150 indices.
    virtual HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format,
        D3DPOOL Pool, IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle)
        = 0;
    // Made for SetDepthStencilSurface. Discard allows the contents to be dropped after Present.
    virtual HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
        D3DMULTISAMPLE_TYPE MultiSample, DWORD MultisampleQuality, BOOL Discard,
        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format,
        D3DPOOL Pool, IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle)
        = 0;
    // Copies pSourceRect of one surface into pDestRect of another, scaling with Filter when the
    // sizes differ. NULL rectangles stand for whole surfaces.
    virtual HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
        IDirect3DSurface9* pDestSurface, const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter)
        = 0;

    // Targets and viewport
    virtual HRESULT STDMETHODCALLTYPE SetRenderTarget(
        DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget)
        = 0;
    // Hands back the surface bound at that index, with a reference for the caller.
    virtual HRESULT STDMETHODCALLTYPE GetRenderTarget(
        DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget)
        = 0;
    // NULL unbinds the depth-stencil surface.
    virtual HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) = 0;
    // Draw calls belong between BeginScene and EndScene, and scenes do not nest.
    virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
    // Count 0 with pRects NULL clears the whole viewport. Flags picks among D3DCLEAR_TARGET,
    // D3DCLEAR_ZBUFFER and D3DCLEAR_STENCIL, and Color, Z and Stencil give the values written to
    // each.
    virtual HRESULT STDMETHODCALLTYPE Clear(
        DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil)
        = 0;
    // X, Y, Width and Height are in pixels of the render target, and MinZ and MaxZ map depth into
    // the 0 to 1 range.
    virtual HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* pViewport) = 0;

    // Fixed-function state
    virtual HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
    // Material, lights and transforms feed the fixed-function pipeline that draws when no shader
    // is set.
    virtual HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL9* pMaterial) = 0;
    // SetLight only stores a light; LightEnable turns the light at Index on or off for drawing.
    virtual HRESULT STDMETHODCALLTYPE SetLight(DWORD Index, const D3DLIGHT9* pLight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLight(DWORD Index, D3DLIGHT9* pLight) = 0;
    virtual HRESULT STDMETHODCALLTYPE LightEnable(DWORD Index, BOOL Enable) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD Index, BOOL* pEnable) = 0;
    // Every value is a DWORD. Float states such as D3DRS_FOGSTART carry the float's bits, not a
    // converted number.
    virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;

    // State blocks
    virtual HRESULT STDMETHODCALLTYPE CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB)
        = 0;
    // The states set between BeginStateBlock and EndStateBlock are recorded into the block that
    // EndStateBlock returns.
    virtual HRESULT STDMETHODCALLTYPE BeginStateBlock() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndStateBlock(IDirect3DStateBlock9** ppSB) = 0;

    // Textures and samplers
    virtual HRESULT STDMETHODCALLTYPE GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
    // NULL unbinds the texture from Stage.
    virtual HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTextureStageState(
        DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue)
        = 0;
    // Texture stage states set how the fixed-function blend combines textures and colours, stage
    // by stage.
    virtual HRESULT STDMETHODCALLTYPE SetTextureStageState(
        DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue)
        = 0;
    // Sampler states such as filters and addressing apply to the texture bound at the same index.
    virtual HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value)
        = 0;

    // Vertex processing and drawing
    virtual HRESULT STDMETHODCALLTYPE SetSoftwareVertexProcessing(BOOL bSoftware) = 0;
    virtual BOOL STDMETHODCALLTYPE GetSoftwareVertexProcessing() = 0;
    // PrimitiveCount counts primitives, not vertices. D3DPT_TRIANGLELIST with 2 reads 6 vertices
    // from StartVertex on, while D3DPT_TRIANGLESTRIP with 2 reads 4.
    virtual HRESULT STDMETHODCALLTYPE DrawPrimitive(
        D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount)
        = 0;
    // Each index read from startIndex on has BaseVertexIndex added before it picks a vertex.
    // MinVertexIndex and NumVertices bound the vertices those indices reach.
    virtual HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType,
        INT BaseVertexIndex, UINT MinVertexIndex, UINT NumVertices, UINT startIndex, UINT primCount)
        = 0;
    // The UP forms draw from caller memory, which needs to live only for the duration of the call.
    virtual HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
        const void* pVertexStreamZeroData, UINT VertexStreamZeroStride)
        = 0;
    // pIndexData holds indices of IndexDataFormat into the vertices at pVertexStreamZeroData,
    // which lie VertexStreamZeroStride bytes apart.
    virtual HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType,
        UINT MinVertexIndex, UINT NumVertices, UINT PrimitiveCount, const void* pIndexData,
        D3DFORMAT IndexDataFormat, const void* pVertexStreamZeroData, UINT VertexStreamZeroStride)
        = 0;
    // pVertexElements must end with D3DDECL_END().
    virtual HRESULT STDMETHODCALLTYPE CreateVertexDeclaration(
        const D3DVERTEXELEMENT9* pVertexElements, IDirect3DVertexDeclaration9** ppDecl)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) = 0;
    // SetFVF and SetVertexDeclaration both describe the vertex layout, and the later call decides.
    virtual HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFVF(DWORD* pFVF) = 0;
    // NULL selects fixed-function vertex processing.
    virtual HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9** ppShader) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;
    // Vertex n of the stream is read from OffsetInBytes + n * Stride bytes into the buffer.
    virtual HRESULT STDMETHODCALLTYPE SetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes, UINT Stride)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes, UINT* pStride)
        = 0;
    // Sets the index buffer that DrawIndexedPrimitive reads from; NULL unbinds it.
    virtual HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer9** ppIndexData) = 0;
};

// Pointer aliases with the LP and P prefixes, spelled as in the Windows headers.
typedef IDirect3D9 *LPDIRECT3D9, *PDIRECT3D9;
typedef IDirect3DDevice9 *LPDIRECT3DDEVICE9, *PDIRECT3DDEVICE9;
typedef IDirect3DResource9 *LPDIRECT3DRESOURCE9, *PDIRECT3DRESOURCE9;
typedef IDirect3DBaseTexture9 *LPDIRECT3DBASETEXTURE9, *PDIRECT3DBASETEXTURE9;
typedef IDirect3DTexture9 *LPDIRECT3DTEXTURE9, *PDIRECT3DTEXTURE9;
typedef IDirect3DSurface9 *LPDIRECT3DSURFACE9, *PDIRECT3DSURFACE9;
typedef IDirect3DVertexBuffer9 *LPDIRECT3DVERTEXBUFFER9, *PDIRECT3DVERTEXBUFFER9;
typedef IDirect3DIndexBuffer9 *LPDIRECT3DINDEXBUFFER9, *PDIRECT3DINDEXBUFFER9;
typedef IDirect3DVertexDeclaration9 *LPDIRECT3DVERTEXDECLARATION9, *PDIRECT3DVERTEXDECLARATION9;
typedef IDirect3DStateBlock9 *LPDIRECT3DSTATEBLOCK9, *PDIRECT3DSTATEBLOCK9;
typedef IDirect3DVertexShader9 *LPDIRECT3DVERTEXSHADER9, *PDIRECT3DVERTEXSHADER9;
typedef IDirect3DPixelShader9 *LPDIRECT3DPIXELSHADER9, *PDIRECT3DPIXELSHADER9;
