#pragma once
// What a device asks of the renderer behind it. The device (its state machine, resources in memory,
// Direct3D's rules) makes no GL call itself: every GPU operation is one of the calls below, made
// only while the device is not lost. The OpenGL backend draws; the null backend (unit tests of
// system code, no window and no GL) draws nothing.

#include <d3d9.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform::d3d9 {

struct DeviceState;
class Device9;
class Surface9;
class ProgramBinding;

struct ClearRequest {
    DWORD count = 0;
    const D3DRECT* rects = nullptr;
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 1.0f;
    DWORD stencil = 0;
};

struct DrawRequest {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT count = 0; // vertices, or indices when indexed
    UINT startVertex = 0; // not indexed
    bool indexed = false;
    INT baseVertex = 0;
    UINT startIndex = 0;
    UINT minIndex = 0;
    UINT numVertices = 0;
    // Client memory (the UP draws): vertices for stream 0, and indices.
    const void* userVertices = nullptr;
    UINT userVertexBytes = 0;
    UINT userStride = 0;
    const void* userIndices = nullptr;
    UINT userIndexSize = 0;
};

// Where a device presents: the native window it shows in (none for headless devices) and the area
// of its window inside it.
struct PresentTarget {
    SDL_Window* window = nullptr;
    HWND deviceWindow = nullptr;
    RECT area = {};
};

// What the renderer can do, for caps and format checks.
struct RendererInfo {
    std::string description; // the GL renderer string, or the null renderer's name
    std::string driver;
    UINT maxTextureSize = 0;
    UINT maxRenderTargets = 0;
    // A fragment program can read what its targets hold at its pixel (inout outputs, in the order
    // the fragments are drawn).
    bool framebufferFetch = false;
    // FormatUse flags the renderer cannot give a format (found out by trying).
    std::map<D3DFORMAT, unsigned> missingUses;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void Clear(const DeviceState& state, const ClearRequest& request) = 0;
    // Draws with the fixed-function pipeline, or with program when one is bound.
    virtual void Draw(const DeviceState& state, ProgramBinding* program, const DrawRequest& request) = 0;
    virtual HRESULT StretchRect(Surface9* source, const RECT& sourceRect, Surface9* dest,
        const RECT& destRect, D3DTEXTUREFILTERTYPE filter)
        = 0;
    // The surface's pixels in its format, top row first, rows RowPitch bytes apart.
    virtual bool ReadSurface(Surface9* surface, std::vector<uint8_t>* pixels) = 0;
    virtual void Present(Surface9* backBuffer, const PresentTarget& target) = 0;
    // Makes the objects of a render target or depth buffer as it is created and checks that a
    // framebuffer with it is complete: D3DERR_OUTOFVIDEOMEMORY when the renderer could not give it
    // its memory, so that the creation fails instead of every draw into it.
    virtual HRESULT PrepareTarget(Surface9* surface) = 0;
    // Frees what resources gave up while the device could make no GPU call.
    virtual void FreeDeferred() = 0;
    // Whether the renderer lacks the memory it must keep in reserve to go on (see DriverRoom.h):
    // then nothing new is made and nothing more is drawn. Unless fresh (asked at every draw), the
    // answer may be what was found a few milliseconds ago.
    virtual bool ShortOfRoom(bool fresh) = 0;
    // Makes the backend's context current for callers that bring their own GL (effects).
    virtual bool MakeCurrent() = 0;
    // The device is about to be released: the presenter forgets its last picture.
    virtual void Detach(Device9* device) = 0;
};

enum class RendererKind { OpenGL, Null };

// The renderer used by devices created from now on (OpenGL unless a test says otherwise).
void SetRendererKind(RendererKind kind);
RendererKind GetRendererKind();

// Whether programs compiled from now on may read their targets: the renderer's framebufferFetch,
// unless a test has turned it off.
bool FramebufferFetchAllowed();
void SetFramebufferFetchAllowed(bool allowed);

// Facts about the current renderer, or nullptr when it cannot be made (no GL context).
const RendererInfo* QueryRenderer();

// Whether the current renderer supports the format for the uses (FormatUse flags): the format
// table's answer, narrowed by what the renderer lacks (compressed textures).
bool RendererSupports(D3DFORMAT format, unsigned uses);

// A backend for a new device, or nullptr when the renderer cannot be made.
std::unique_ptr<RenderBackend> CreateBackend(Device9* device);

} // namespace platform::d3d9
