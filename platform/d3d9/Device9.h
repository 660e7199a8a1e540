#pragma once
// IDirect3DDevice9: Direct3D 9's state machine and rules over a RenderBackend.
//
// The device keeps all state and the memory of lockable resources; the backend draws. While the
// device is lost (full screen without focus, or a loss injected by a test) it makes no backend
// call: draws succeed without drawing, Present reports D3DERR_DEVICELOST, TestCooperativeLevel
// answers D3DERR_DEVICELOST until a Reset can succeed and D3DERR_DEVICENOTRESET then; Reset is
// refused while D3DPOOL_DEFAULT resources or references to the back buffer live. Present lets
// frames go no faster than the presentation interval allows (PresentPacer.h).

#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/PresentPacer.h"
#include "platform/d3d9/backend/RenderBackend.h"

#include <d3d9.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_Cursor;

namespace platform::d3d9 {

class Direct3D9;
class DeviceChild;
class StateBlock9;
class VertexDeclaration9;

class Device9 final : public IDirect3DDevice9 {
public:
    static HRESULT Create(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
        DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDirect3DDevice9
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** d3d) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT STDMETHODCALLTYPE SetCursorProperties(
        UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* bitmap) override;
    void STDMETHODCALLTYPE SetCursorPosition(int x, int y, DWORD flags) override;
    BOOL STDMETHODCALLTYPE ShowCursor(BOOL show) override;
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
        const void* dirtyRegion) override;
    HRESULT STDMETHODCALLTYPE GetBackBuffer(
        UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;

    HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
        IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
        IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
        D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
        HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format,
        D3DPOOL pool, IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
        IDirect3DSurface9* dest, const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;

    HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD index, IDirect3DSurface9* target) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD index, IDirect3DSurface9** target) override;
    HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    HRESULT STDMETHODCALLTYPE Clear(
        DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) override;

    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL9* material) override;
    HRESULT STDMETHODCALLTYPE SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT STDMETHODCALLTYPE GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD index, BOOL enable) override;
    HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;

    HRESULT STDMETHODCALLTYPE CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
    HRESULT STDMETHODCALLTYPE BeginStateBlock() override;
    HRESULT STDMETHODCALLTYPE EndStateBlock(IDirect3DStateBlock9** block) override;

    HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT STDMETHODCALLTYPE GetTextureStageState(
        DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(
        DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;

    HRESULT STDMETHODCALLTYPE SetSoftwareVertexProcessing(BOOL software) override;
    BOOL STDMETHODCALLTYPE GetSoftwareVertexProcessing() override;
    HRESULT STDMETHODCALLTYPE DrawPrimitive(
        D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex,
        UINT minVertexIndex, UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(
        D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
        UINT numVertices, UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
        const void* vertices, UINT stride) override;
    HRESULT STDMETHODCALLTYPE CreateVertexDeclaration(
        const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) override;
    HRESULT STDMETHODCALLTYPE SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT STDMETHODCALLTYPE GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) override;
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) override;
    HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT STDMETHODCALLTYPE SetStreamSource(
        UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT STDMETHODCALLTYPE GetStreamSource(
        UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer9** indices) override;

    // ----- inside the layer

    // The device a Direct3D interface pointer belongs to, or nullptr when it is none of ours.
    static Device9* From(IDirect3DDevice9* device);

    void Track(DeviceChild* child) { m_children.insert(child); }
    void Untrack(DeviceChild* child) { m_children.erase(child); }
    const D3DCAPS9& Caps() const { return m_caps; }
    bool IsLost() const { return m_loss != Loss::None; }
    const DeviceState& State() const { return m_state; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_params; }
    // The backend, or nullptr while the device is lost; every use is counted.
    RenderBackend* Gpu();
    // The backend for freeing GPU objects (they are queued, never freed by a GL call here).
    RenderBackend* Backend() { return m_backend.get(); }
    // Makes the renderer's objects of a render target or depth buffer as it is created (see
    // RenderBackend::PrepareTarget); D3D_OK while lost, when they are made at its first use.
    HRESULT PrepareTarget(Surface9* surface);
    // Whether the renderer lacks the memory it keeps in reserve (RenderBackend::ShortOfRoom): GPU
    // objects are then not made. False while the device is lost.
    bool ShortOfRoom(bool fresh = true);

    // Test hooks (see platform/d3d9/D3d9TestHooks.h).
    void ScheduleLoss(UINT presents, UINT lostPolls);
    unsigned long long BackendCalls() const { return m_backendCalls; }
    const DeviceCounters& Counters() const { return m_counters; }
    // The renderer draws somewhere else than the state's targets now (a copy, a read-back,
    // Present): the next clear or draw switches back.
    void LeaveTargets() { m_lastTargets = {}; }
    std::vector<std::string> LiveObjects() const;
    void SetProgram(ProgramBinding* program) { m_program = program; }
    using CursorImage = DeviceCursor;
    const CursorImage& Cursor() const { return m_cursor; }

private:
    enum class Loss { None, Lost, NotReset };

    Device9(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags);
    ~Device9();

    HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS* params);
    void ResetState();
    void DestroyImplicitSurfaces();
    // PrepareTarget for the back buffer and the automatic depth buffer.
    HRESULT PrepareImplicitSurfaces();
    // Whether a full-screen device's window lost the focus (or was minimised).
    bool FocusLost();
    // Leaves the lost state when a Reset could succeed; a poll of TestCooperativeLevel counts
    // towards the end of an injected loss.
    void UpdateLoss(bool poll);
    // Before the renderer works: a renderer short of its reserve loses the device for good (its
    // Reset answers D3DERR_OUTOFVIDEOMEMORY), so that nothing more is drawn and the program can
    // end in order. True when the device is lost so.
    bool LoseWhenShortOfRoom();
    HRESULT DrawChecks() const;
    HRESULT SubmitDraw(DrawRequest& request);
    // Counts a clear or draw into the state's targets, and a switch when they changed.
    void CountTargetUse(bool draw);
    VertexDeclaration9* DeclarationForFvf(DWORD fvf);
    // The state Set* calls change: the device's, or the block being recorded.
    DeviceState& Target();
    StateMask* RecordMask();
    void ApplyFullScreen();
    void FreeCursor();

    friend class StateBlock9;
    void CaptureInto(StateBlock9* block);
    void ApplyFrom(StateBlock9* block);

    ULONG m_refs = 1;
    Direct3D9* m_d3d;
    UINT m_adapter;
    D3DDEVTYPE m_type;
    HWND m_focusWindow;
    DWORD m_behaviorFlags;
    bool m_softwareVertexProcessing;
    D3DCAPS9 m_caps = {};
    D3DPRESENT_PARAMETERS m_params = {};
    std::unique_ptr<RenderBackend> m_backend;
    DeviceState m_state;
    Surface9* m_backBuffer = nullptr;
    Surface9* m_autoDepthStencil = nullptr;
    std::map<DWORD, VertexDeclaration9*> m_fvfDeclarations;
    StateBlock9* m_recording = nullptr;
    ProgramBinding* m_program = nullptr;
    std::set<DeviceChild*> m_children;
    bool m_inScene = false;
    PresentPacer m_pacer;

    Loss m_loss = Loss::None;
    UINT m_presentsUntilLoss = 0; // 0: no loss scheduled
    UINT m_lostPollsLeft = 0;
    bool m_injectedLoss = false;
    bool m_outOfRoom = false;
    bool m_hadFocus = false;
    bool m_leakReported = false;
    unsigned long long m_backendCalls = 0;
    DeviceCounters m_counters;
    std::array<const Surface9*, kRenderTargets + 1> m_lastTargets = {};

    CursorImage m_cursor;
    SDL_Cursor* m_sdlCursor = nullptr;
};

} // namespace platform::d3d9
