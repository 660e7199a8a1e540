// Device9: creation, lifetime, presentation, loss and Reset, the cursor.

#include "platform/d3d9/Device9.h"

#include "platform/d3d9/DeviceCaps.h"
#include "platform/d3d9/DeviceChild.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/StateBlock9.h"
#include "platform/d3d9/Surface9.h"
#include "platform/d3d9/VertexDeclaration9.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/user/FullScreen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

namespace platform::d3d9 {

namespace {

// Accepts only the six named interval values; anything else, such as two of them or'ed together,
// fails, and ApplyPresentParameters then answers D3DERR_INVALIDCALL.
bool ValidInterval(UINT interval)
{
    switch (interval) {
    case D3DPRESENT_INTERVAL_DEFAULT:
    case D3DPRESENT_INTERVAL_ONE:
    case D3DPRESENT_INTERVAL_TWO:
    case D3DPRESENT_INTERVAL_THREE:
    case D3DPRESENT_INTERVAL_FOUR:
    case D3DPRESENT_INTERVAL_IMMEDIATE:
        return true;
    default:
        return false;
    }
}

} // namespace

// A plain static_cast that checks nothing: a null pointer maps to null, and any other pointer is
// taken to be a Device9.
Device9* Device9::From(IDirect3DDevice9* device)
{
    // Every IDirect3DDevice9 of the process is a Device9.
    return static_cast<Device9*>(device);
}

HRESULT Device9::Create(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
    D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** result)
{
    // Keeps only the three vertex-processing bits, so that exactly one of them must be set:
    // SOFTWARE|HARDWARE gives a value equal to none of the three, and no bit gives 0, so both are
    // refused.
    const DWORD processing = behaviorFlags
        & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING
            | D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING
        && processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // A pure device is accepted only with hardware vertex processing.
    if ((behaviorFlags & D3DCREATE_PUREDEVICE) && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // The back buffer size and the presentation need some window; ApplyPresentParameters later
    // falls back from the device window to the focus window.
    if (!focusWindow && !params->hDeviceWindow)
        return D3DERR_INVALIDCALL;

    // The new device starts with one reference (m_refs = 1), so each failure path below frees it
    // through Release, and its destructor releases the Direct3D9 it holds.
    Device9* device = nullptr;
    try {
        device = new Device9(d3d, adapter, type, focusWindow, behaviorFlags);
        // No backend means nothing can draw: the device is released and D3DERR_NOTAVAILABLE is
        // returned.
        device->m_backend = CreateBackend(device);
        if (!device->m_backend) {
            device->Release();
            return D3DERR_NOTAVAILABLE;
        }
        // Order matters: the parameters make the implicit surfaces, then the renderer makes its
        // objects for them, and only then is the renderer's memory reserve checked.
        HRESULT hr = device->ApplyPresentParameters(params);
        if (SUCCEEDED(hr))
            hr = device->PrepareImplicitSurfaces();
        if (SUCCEEDED(hr) && device->ShortOfRoom())
            hr = D3DERR_OUTOFVIDEOMEMORY;
        if (FAILED(hr)) {
            device->Release();
            return hr;
        }
    } catch (const std::bad_alloc&) {
        // device is still null when the constructor itself threw, and nothing is released then.
        if (device)
            device->Release();
        return E_OUTOFMEMORY;
    }
    *result = device;
    return D3D_OK;
}

Device9::Device9(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags)
    : m_d3d(d3d), m_adapter(adapter), m_type(type), m_focusWindow(focusWindow),
      m_behaviorFlags(behaviorFlags),
      m_softwareVertexProcessing((behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0)
{
    // The caps come from the renderer once, at construction. Depth defaults to off here, and
    // ApplyPresentParameters sets the defaults again through ResetState once it knows whether
    // there is an automatic depth buffer.
    FillCaps(*QueryRenderer(), type, adapter, &m_caps);
    m_state.SetDefaults(false);
    // Last: a constructor that runs out of memory before leaves the count as it was.
    m_d3d->AddRef();
}

Device9::~Device9()
{
    // The recording block is released before the state, because it may still refer to the device.
    if (m_recording) {
        StateBlock9* block = m_recording;
        m_recording = nullptr;
        block->Release();
    }
    m_program = nullptr;
    // The state lets go of its bound objects before the implicit surfaces are deleted, and all GPU
    // work is finished before the backend is detached, has its queued frees run and is destroyed.
    m_state.ReleaseObjects();
    DestroyImplicitSurfaces();
    for (auto& entry : m_fvfDeclarations)
        delete entry.second;
    m_fvfDeclarations.clear();
    if (m_backend) {
        m_backend->Detach(this);
        m_backend->FreeDeferred();
        m_backend.reset();
    }
    FreeCursor();
    // Released last, after the backend and cursor are gone; this balances the AddRef in the
    // constructor.
    m_d3d->Release();
}

HRESULT Device9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DDevice9) {
        AddRef();
        *object = static_cast<IDirect3DDevice9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device9::AddRef()
{
    return ++m_refs;
}

ULONG Device9::Release()
{
    // A surplus Release on a count already at 0 does nothing and answers 0.
    if (m_refs == 0)
        return 0;
    const ULONG left = --m_refs;
    if (left == 0) {
        delete this;
        return 0;
    }
    // When only the device's own objects still hold it, its user has let go of it too early:
    // say what keeps it (once).
    ULONG heldByObjects = 0;
    // Each child or implicit surface that the caller still holds counts as one reference to the
    // device. Example: 2 references left, one texture and the back buffer still held, gives 2 ==
    // 2, and the report is printed; m_leakReported limits it to one report per device.
    for (const DeviceChild* child : m_children)
        heldByObjects += child->PublicRefs() > 0 ? 1 : 0;
    for (const Surface9* surface : {m_backBuffer, m_autoDepthStencil})
        heldByObjects += surface && surface->PublicRefs() > 0 ? 1 : 0;
    if (left == heldByObjects && !m_leakReported) {
        m_leakReported = true;
        std::fprintf(stderr, "Direct3D: device released with %u live references:\n", left);
        for (const std::string& line : LiveObjects())
            std::fprintf(stderr, "  %s\n", line.c_str());
    }
    return left;
}

RenderBackend* Device9::Gpu()
{
    // Each successful call is counted (RendererCallCount), so callers should fetch the backend
    // once per operation; while the device is lost nothing is counted and nullptr comes back.
    if (IsLost() || !m_backend)
        return nullptr;
    ++m_backendCalls;
    return m_backend.get();
}

std::vector<std::string> Device9::LiveObjects() const
{
    std::vector<std::string> lines;
    // Lists only objects with public references, in the set's pointer order, followed by the back
    // buffer and then the automatic depth buffer.
    for (const DeviceChild* child : m_children) {
        if (child->PublicRefs() > 0)
            lines.push_back(child->Describe() + " (" + std::to_string(child->PublicRefs()) + " references)");
    }
    for (const Surface9* surface : {m_backBuffer, m_autoDepthStencil}) {
        if (surface && surface->PublicRefs() > 0)
            lines.push_back(
                surface->Describe() + " (" + std::to_string(surface->PublicRefs()) + " references)");
    }
    return lines;
}

// ----- presentation parameters and Reset

HRESULT Device9::ApplyPresentParameters(D3DPRESENT_PARAMETERS* params)
{
    const AdapterInfo* adapter = m_d3d->Adapter(m_adapter);
    // Works on a copy: *params and m_params are written only after every check has passed, so a
    // refused call changes nothing in the device.
    D3DPRESENT_PARAMETERS p = *params;
    // 0 back buffers means 1; at most 3 are allowed, and all of them share one surface (see
    // GetBackBuffer).
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.BackBufferCount > 3 || p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY
        || !ValidInterval(p.PresentationInterval))
        return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    // A missing device window falls back to the focus window; Create has already made sure that
    // one of the two is set.
    if (!p.hDeviceWindow)
        p.hDeviceWindow = m_focusWindow;
    if (p.Windowed) {
        // A windowed device must leave the refresh rate at 0.
        if (p.FullScreen_RefreshRateInHz != 0)
            return D3DERR_INVALIDCALL;
        if (p.BackBufferFormat == D3DFMT_UNKNOWN)
            p.BackBufferFormat = CurrentDesktopMode(*adapter).Format;
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            RECT area;
            if (!ClientAreaInNative(p.hDeviceWindow, &area))
                return D3DERR_INVALIDCALL;
            // A zero side takes the client area's size, but never less than 1: a 0x0 client area
            // gives a 1x1 back buffer.
            if (p.BackBufferWidth == 0)
                p.BackBufferWidth = static_cast<UINT>(std::max<LONG>(area.right - area.left, 1));
            if (p.BackBufferHeight == 0)
                p.BackBufferHeight = static_cast<UINT>(std::max<LONG>(area.bottom - area.top, 1));
        }
        if (!RendererSupports(p.BackBufferFormat, kUseBackBuffer))
            return D3DERR_INVALIDCALL;
    } else {
        // Full screen: a mode the adapter offers, in a back-buffer format that goes with it.
        D3DFORMAT displayFormat = p.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8
            : p.BackBufferFormat == D3DFMT_A1R5G5B5                     ? D3DFMT_X1R5G5B5
                                                                        : p.BackBufferFormat;
        if (!RendererSupports(p.BackBufferFormat, kUseBackBuffer)
            || !m_d3d->OffersMode(m_adapter, p.BackBufferWidth, p.BackBufferHeight, displayFormat,
                p.FullScreen_RefreshRateInHz))
            return D3DERR_INVALIDCALL;
    }
    // The back buffer is bounded by the renderer's largest texture size.
    if (p.BackBufferWidth > m_caps.MaxTextureWidth || p.BackBufferHeight > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    if (p.EnableAutoDepthStencil && !RendererSupports(p.AutoDepthStencilFormat, kUseDepthStencil))
        return D3DERR_INVALIDCALL;

    // The new surfaces are made before the old ones go, so that running out of memory here leaves
    // the device as it was.
    auto backBuffer = std::make_unique<Surface9>(this, Surface9::Role::BackBuffer,
        DeviceChild::Kind::Contained, p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
        D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, D3DMULTISAMPLE_NONE);
    std::unique_ptr<Surface9> depthStencil;
    if (p.EnableAutoDepthStencil) {
        // If this allocation throws, the unique_ptr frees the back buffer made above, and the old
        // surfaces are left untouched.
        depthStencil = std::make_unique<Surface9>(this, Surface9::Role::DepthStencil,
            DeviceChild::Kind::Contained, p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat,
            D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, D3DMULTISAMPLE_NONE);
    }
    m_params = p;
    *params = p;
    // The old surfaces are unbound from the state and deleted only now, just before the new ones
    // take their place.
    DestroyImplicitSurfaces();
    m_backBuffer = backBuffer.release();
    m_autoDepthStencil = depthStencil.release();
    // ResetState binds the new surfaces; ApplyFullScreen must follow m_params, which is already
    // updated at this point.
    ResetState();
    ApplyFullScreen();
    return D3D_OK;
}

// Restores default state as after creation: the program binding and the open scene are dropped,
// objects are released, target 0 becomes the back buffer, the depth slot becomes the automatic
// depth buffer or null, and an 800x600 back buffer gets the viewport {0, 0, 800, 600, 0, 1}.
void Device9::ResetState()
{
    m_program = nullptr;
    m_inScene = false;
    m_state.ReleaseObjects();
    m_state.SetDefaults(m_params.EnableAutoDepthStencil != FALSE);
    Rebind(m_state.renderTargets[0], m_backBuffer);
    Rebind(m_state.depthStencil, m_autoDepthStencil);
    m_state.viewport = {0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
}

void Device9::DestroyImplicitSurfaces()
{
    // Only the device's state may still bind them (Reset refuses while the caller holds them).
    for (Surface9*& surface : m_state.renderTargets) {
        // Every slot that points to an implicit surface is cleared before the delete below, so the
        // state never keeps a freed pointer.
        if (surface && (surface == m_backBuffer || surface == m_autoDepthStencil))
            Rebind<Surface9>(surface, nullptr);
    }
    if (m_state.depthStencil == m_autoDepthStencil)
        Rebind<Surface9>(m_state.depthStencil, nullptr);
    // Deleted directly rather than released: the device owns them, and Reset has already refused
    // while the caller held them.
    delete m_backBuffer;
    delete m_autoDepthStencil;
    m_backBuffer = nullptr;
    m_autoDepthStencil = nullptr;
}

void Device9::ApplyFullScreen()
{
    // A device window with no native window is left alone.
    SDL_Window* window = NativeWindowOf(m_params.hDeviceWindow);
    if (!window)
        return;
    const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // The window layer owns the window: it keeps its rectangle and tells its program (WM_SIZE), so
    // the program's idea of its window follows the device into full screen and back.
    if (m_params.Windowed) {
        // When the window layer does not handle the change and the window is still full screen,
        // SDL takes it out of full screen directly.
        if (!SetWindowFullScreen(m_params.hDeviceWindow, false, 0, 0, 0) && fullScreen)
            SDL_SetWindowFullscreen(window, 0);
        return;
    }
    // Focus is forgotten on entering full screen, so that FocusLost counts a loss only after the
    // window has had the focus in the new mode.
    m_hadFocus = false;
    if (SetWindowFullScreen(m_params.hDeviceWindow, true, static_cast<int>(m_params.BackBufferWidth),
            static_cast<int>(m_params.BackBufferHeight),
            static_cast<int>(m_params.FullScreen_RefreshRateInHz)))
        return;
    // Fallback when the window layer declines: the display mode closest to the back buffer size
    // and refresh rate is set, and the window goes full screen only if it is not already.
    SDL_DisplayMode mode = {};
    mode.w = static_cast<int>(m_params.BackBufferWidth);
    mode.h = static_cast<int>(m_params.BackBufferHeight);
    mode.refresh_rate = static_cast<int>(m_params.FullScreen_RefreshRateInHz);
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window), &mode, &closest))
        SDL_SetWindowDisplayMode(window, &closest);
    if (!fullScreen)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

HRESULT Device9::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    // poll = false: a Reset attempt does not count down the polls of an injected loss.
    UpdateLoss(false);
    if (m_loss == Loss::Lost)
        return D3DERR_DEVICELOST;
    // A device lost for want of memory stays so: every Reset answers D3DERR_OUTOFVIDEOMEMORY, and
    // nothing here ever clears m_outOfRoom.
    if (m_outOfRoom)
        return D3DERR_OUTOFVIDEOMEMORY;
    bool blocked = false;
    // A Reset is refused when the caller still holds a child that blocks Reset, or either implicit
    // surface (GetBackBuffer adds such a reference); the device then waits for a Reset.
    for (const DeviceChild* child : m_children)
        blocked = blocked || (child->PublicRefs() > 0 && child->BlocksReset());
    for (const Surface9* surface : {m_backBuffer, m_autoDepthStencil})
        blocked = blocked || (surface && surface->PublicRefs() > 0);
    if (blocked) {
        m_loss = Loss::NotReset;
        return D3DERR_INVALIDCALL;
    }
    // A state block being recorded is dropped, as its recording cannot go on across a Reset.
    if (m_recording) {
        StateBlock9* block = m_recording;
        m_recording = nullptr;
        block->Release();
    }
    try {
        const HRESULT hr = ApplyPresentParameters(params);
        // Every failure from here on leaves the device in NotReset, so TestCooperativeLevel
        // answers D3DERR_DEVICENOTRESET until a Reset succeeds.
        if (FAILED(hr)) {
            m_loss = Loss::NotReset;
            return hr;
        }
        // The loss must end before Gpu() is called, since Gpu() answers nullptr while the device
        // is lost; GPU objects queued for freeing during the loss are freed only now.
        m_loss = Loss::None;
        m_injectedLoss = false;
        m_presentsUntilLoss = 0;
        if (RenderBackend* gpu = Gpu())
            gpu->FreeDeferred();
        // Only now that the device may use its renderer again can the new surfaces be made there.
        if (const HRESULT prepared = PrepareImplicitSurfaces(); FAILED(prepared)) {
            m_loss = Loss::NotReset;
            return prepared;
        }
        if (ShortOfRoom()) {
            m_loss = Loss::NotReset;
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    } catch (const std::bad_alloc&) {
        m_loss = Loss::NotReset;
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT Device9::PrepareTarget(Surface9* surface)
{
    RenderBackend* gpu = Gpu();
    // While the device is lost this answers D3D_OK without making anything; the renderer's objects
    // are made at the surface's first use.
    return gpu ? gpu->PrepareTarget(surface) : D3D_OK;
}

bool Device9::ShortOfRoom(bool fresh)
{
    // Goes to m_backend directly, without Gpu(), so the check is not counted as a renderer call.
    return !IsLost() && m_backend && m_backend->ShortOfRoom(fresh);
}

bool Device9::LoseWhenShortOfRoom()
{
    if (!ShortOfRoom(false))
        return false;
    // Lost together with m_outOfRoom: UpdateLoss then moves the device to NotReset, and Reset
    // answers D3DERR_OUTOFVIDEOMEMORY.
    m_loss = Loss::Lost;
    m_outOfRoom = true;
    std::fprintf(
        stderr, "Direct3D: too little memory is left for the renderer (ulimit -v); the device is lost\n");
    return true;
}

HRESULT Device9::PrepareImplicitSurfaces()
{
    const HRESULT hr = PrepareTarget(m_backBuffer);
    if (FAILED(hr) || !m_autoDepthStencil)
        return hr;
    return PrepareTarget(m_autoDepthStencil);
}

// ----- loss

bool Device9::FocusLost()
{
    // A windowed device is never lost through focus.
    if (m_params.Windowed)
        return false;
    SDL_Window* window = NativeWindowOf(m_params.hDeviceWindow);
    if (!window)
        return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    // A window that never had the focus (a desktop without a window manager) has not lost it.
    m_hadFocus = m_hadFocus || focused;
    // Minimising always counts as a loss; a missing focus counts only once the window has had the
    // focus.
    return (flags & SDL_WINDOW_MINIMIZED) || (m_hadFocus && !focused);
}

void Device9::UpdateLoss(bool poll)
{
    // Only a lost device can move on; NotReset waits for Reset.
    if (m_loss != Loss::Lost)
        return;
    if (m_outOfRoom) {
        m_loss = Loss::NotReset; // for Reset to say why it cannot be
        return;
    }
    if (m_injectedLoss) {
        // Example with lostPolls 1: the first TestCooperativeLevel lowers the count to 0 and still
        // answers D3DERR_DEVICELOST; the second ends the injected loss and, if the focus is fine,
        // answers D3DERR_DEVICENOTRESET.
        if (m_lostPollsLeft > 0) {
            if (poll)
                --m_lostPollsLeft;
            return;
        }
        m_injectedLoss = false;
    }
    // After an injected loss, a real loss of focus keeps the device lost.
    if (!FocusLost())
        m_loss = Loss::NotReset;
}

void Device9::ScheduleLoss(UINT presents, UINT lostPolls)
{
    // presents 1 loses the device at the next Present; 0 cancels a scheduled loss.
    m_presentsUntilLoss = presents;
    m_lostPollsLeft = lostPolls;
}

HRESULT Device9::TestCooperativeLevel()
{
    UpdateLoss(true);
    // The state after UpdateLoss maps one-to-one onto the three answers.
    switch (m_loss) {
    case Loss::None:
        return D3D_OK;
    case Loss::Lost:
        return D3DERR_DEVICELOST;
    case Loss::NotReset:
        return D3DERR_DEVICENOTRESET;
    }
    return D3D_OK;
}

HRESULT Device9::Present(const RECT*, const RECT*, HWND destWindowOverride, const void*)
{
    // No renderer work happens while the device is lost; running short of memory loses the device
    // here, before anything is presented.
    if (IsLost() || LoseWhenShortOfRoom())
        return D3DERR_DEVICELOST;
    // Each Present lowers the count, and the one that brings it to 0 loses the device with
    // m_injectedLoss set, so that UpdateLoss applies the polls set by ScheduleLoss.
    if (m_presentsUntilLoss > 0 && --m_presentsUntilLoss == 0) {
        m_loss = Loss::Lost;
        m_injectedLoss = true;
        return D3DERR_DEVICELOST;
    }
    if (FocusLost()) {
        m_loss = Loss::Lost;
        return D3DERR_DEVICELOST;
    }
    PresentTarget target;
    target.deviceWindow = destWindowOverride ? destWindowOverride : m_params.hDeviceWindow;
    target.window = NativeWindowOf(target.deviceWindow);
    // Without a native window or its client area, the target window is null.
    if (target.window && !ClientAreaInNative(target.deviceWindow, &target.area))
        target.window = nullptr;
    // Present draws outside the state's targets, so the next clear or draw counts as a target
    // switch.
    LeaveTargets();
    Gpu()->Present(m_backBuffer, target);
    D3DDISPLAYMODE mode = {};
    GetDisplayMode(0, &mode);
    // The refresh rate comes from GetDisplayMode: the adapter's mode when windowed, the device's
    // own mode in full screen.
    m_pacer.FrameShown(m_params.PresentationInterval, mode.RefreshRate);
    return D3D_OK;
}

HRESULT Device9::GetBackBuffer(
    UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Any index below BackBufferCount gets the same surface, and the reference added here blocks
    // Reset until the caller releases it.
    if (swapChain != 0 || backBuffer >= m_params.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    // All back buffers of the chain are one surface: what was presented is not kept.
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return D3D_OK;
}

// ----- the rest of the device's own information

HRESULT Device9::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    m_d3d->AddRef();
    *d3d = m_d3d;
    return D3D_OK;
}

HRESULT Device9::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return D3D_OK;
}

HRESULT Device9::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain != 0 || !mode)
        return D3DERR_INVALIDCALL;
    // Full screen reports the device's mode; an A8R8G8B8 back buffer shows as X8R8G8B8.
    if (m_params.Windowed)
        return m_d3d->GetAdapterDisplayMode(m_adapter, mode);
    *mode = {m_params.BackBufferWidth, m_params.BackBufferHeight, m_params.FullScreen_RefreshRateInHz,
        m_params.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : m_params.BackBufferFormat};
    return D3D_OK;
}

HRESULT Device9::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    parameters->AdapterOrdinal = m_adapter;
    parameters->DeviceType = m_type;
    parameters->hFocusWindow = m_focusWindow;
    parameters->BehaviorFlags = m_behaviorFlags;
    return D3D_OK;
}

HRESULT Device9::SetSoftwareVertexProcessing(BOOL software)
{
    // Only a device made for mixed processing can switch; a software device always is.
    if (m_behaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) {
        m_softwareVertexProcessing = software != FALSE;
        return D3D_OK;
    }
    // A software device accepts only TRUE, and a hardware device refuses both TRUE and FALSE.
    if ((m_behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) && software)
        return D3D_OK;
    return D3DERR_INVALIDCALL;
}

BOOL Device9::GetSoftwareVertexProcessing()
{
    return m_softwareVertexProcessing ? TRUE : FALSE;
}

// ----- cursor

void Device9::FreeCursor()
{
    if (m_sdlCursor) {
        // SDL is switched back to its default cursor before the current cursor is freed.
        if (SDL_GetCursor() == m_sdlCursor)
            SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(m_sdlCursor);
        m_sdlCursor = nullptr;
    }
}

HRESULT Device9::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* bitmap)
{
    auto* surface = static_cast<Surface9*>(bitmap);
    // Only an A8R8G8B8 surface of this device, with memory and not locked, whose hot spot lies
    // inside it, can be a cursor.
    if (!surface || surface->OwnerDevice() != this || surface->Format() != D3DFMT_A8R8G8B8
        || !surface->HasMemory() || surface->IsLocked() || hotSpotX >= surface->Width()
        || hotSpotY >= surface->Height())
        return D3DERR_INVALIDCALL;
    // Visibility and position are carried over from the current cursor; only the image and the hot
    // spot change.
    CursorImage image;
    image.visible = m_cursor.visible;
    image.x = m_cursor.x;
    image.y = m_cursor.y;
    image.hotSpotX = hotSpotX;
    image.hotSpotY = hotSpotY;
    image.width = surface->Width();
    image.height = surface->Height();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (UINT y = 0; y < image.height; ++y) {
        // Rows are read by the surface's pitch, and the packed rows written here are width*4 bytes
        // each.
        const uint8_t* row = surface->Bits() + static_cast<size_t>(y) * surface->Pitch();
        for (UINT x = 0; x < image.width; ++x) {
            const uint8_t* p = row + x * 4;
            // The bytes of a pixel are B, G, R, A in memory: 0x10, 0x20, 0x30, 0xFF gives
            // 0xFF302010.
            image.pixels[y * image.width + x]
                = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
        }
    }
    m_cursor = std::move(image);

    FreeCursor();
    // The SDL surface reads m_cursor.pixels directly. If it or the cursor cannot be made, the call
    // still returns D3D_OK; the image is kept in m_cursor, but no SDL cursor exists.
    SDL_Surface* sdlSurface = SDL_CreateRGBSurfaceWithFormatFrom(m_cursor.pixels.data(),
        static_cast<int>(m_cursor.width), static_cast<int>(m_cursor.height), 32,
        static_cast<int>(m_cursor.width * 4), SDL_PIXELFORMAT_ARGB8888);
    if (sdlSurface) {
        m_sdlCursor
            = SDL_CreateColorCursor(sdlSurface, static_cast<int>(hotSpotX), static_cast<int>(hotSpotY));
        SDL_FreeSurface(sdlSurface);
    }
    if (m_sdlCursor && m_cursor.visible)
        SDL_SetCursor(m_sdlCursor);
    return D3D_OK;
}

void Device9::SetCursorPosition(int x, int y, DWORD)
{
    // The system draws the cursor where the mouse is; the position is kept for the record.
    m_cursor.x = x;
    // The flags are ignored.
    m_cursor.y = y;
}

BOOL Device9::ShowCursor(BOOL show)
{
    const BOOL previous = m_cursor.visible ? TRUE : FALSE;
    m_cursor.visible = show != FALSE;
    // SDL is touched only when the device window has a native window; otherwise only the recorded
    // visibility changes.
    if (NativeWindowOf(m_params.hDeviceWindow)) {
        if (m_cursor.visible && m_sdlCursor)
            SDL_SetCursor(m_sdlCursor);
        SDL_ShowCursor(m_cursor.visible ? SDL_ENABLE : SDL_DISABLE);
    }
    return previous;
}

} // namespace platform::d3d9
