/*
 * Provides test-only entry points into the Direct3D 9 layer. Each takes a public interface
 * pointer, recovers the implementing object through Device9::From or a cast to Surface9, and
 * forwards the call to it. Pixel reads copy surfaces that have memory directly and read the others
 * through the device's render backend. PresentIntoTestWindow runs one presentation into a hidden
 * SDL window and captures what was composed.
 */
#include "platform/d3d9/D3d9TestHooks.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/Surface9.h"
#include "platform/d3d9/gl/GlBackend.h"
#include "platform/d3d9/gl/GlPresenter.h"

#include "platform/d3d9/SurfaceAccess.h"
#include <SDL2/SDL.h>

namespace platform::d3d9 {

void UseNullRenderer(bool useNull)
{
    // Passing false selects OpenGL rather than keeping the previous kind.
    SetRendererKind(useNull ? RendererKind::Null : RendererKind::OpenGL);
}

void AllowFramebufferFetch(bool allowed)
{
    SetFramebufferFetchAllowed(allowed);
}

void ScheduleDeviceLoss(IDirect3DDevice9* device, UINT presents, UINT lostPolls)
{
    Device9::From(device)->ScheduleLoss(presents, lostPolls);
}

unsigned long long RendererCallCount(IDirect3DDevice9* device)
{
    return Device9::From(device)->BackendCalls();
}

DeviceCounters GetDeviceCounters(IDirect3DDevice9* device)
{
    return Device9::From(device)->Counters();
}

std::vector<std::string> LiveObjects(IDirect3DDevice9* device)
{
    return Device9::From(device)->LiveObjects();
}

DeviceCursor GetDeviceCursor(IDirect3DDevice9* device)
{
    return Device9::From(device)->Cursor();
}

bool ReadSurfacePixels(IDirect3DSurface9* surface, std::vector<uint8_t>* pixels, UINT* pitch)
{
    auto* ours = static_cast<Surface9*>(surface);
    if (!ours || !pixels || !pitch || ours->IsDepthStencil())
        return false;
    *pitch = RowPitch(ours->Format(), ours->Width());
    // A surface with memory is copied directly: the pitch times the row count that RowCount gives
    // for its format and height.
    if (ours->HasMemory()) {
        pixels->assign(ours->Bits(),
            ours->Bits() + static_cast<size_t>(*pitch) * RowCount(ours->Format(), ours->Height()));
        return true;
    }
    Device9* owner = ours->OwnerDevice();
    RenderBackend* gpu = owner->Gpu();
    // LeaveTargets is called before ReadSurface; a device with no backend yields false.
    owner->LeaveTargets();
    return gpu && gpu->ReadSurface(ours, pixels);
}

} // namespace platform::d3d9

namespace platform::d3d9 {

bool PresentIntoTestWindow(IDirect3DDevice9* device, int width, int height, const RECT& area, bool glWindow,
    std::vector<DWORD>* shown)
{
    Device9* ours = Device9::From(device);
    auto* backend = dynamic_cast<GlBackend*>(ours->Backend());
    // A device without a GL backend, a lost device, or a context that cannot be made current
    // yields false before any window is made.
    if (!backend || ours->IsLost() || !backend->MakeCurrent())
        return false;
    SDL_Window* window = SDL_CreateWindow(
        "present test", 0, 0, width, height, (glWindow ? SDL_WINDOW_OPENGL : 0) | SDL_WINDOW_HIDDEN);
    if (!window)
        return false;
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    auto* surface = static_cast<Surface9*>(backBuffer);
    GLint level = 0;
    const GLuint texture = backend->SurfaceTexture(surface, &level);
    PresentTarget target;
    target.window = window;
    target.area = area;
    std::vector<uint32_t> pixels;
    GlPresenter& presenter = GlPresenter::Instance();
    // Capture is on for this one presentation and turned off after it; the presenter is then told
    // to forget the device and the window before the window is destroyed.
    presenter.CaptureNextComposition(&pixels);
    presenter.PresentDevice(ours, target, texture, surface->Width(), surface->Height(), false);
    presenter.CaptureNextComposition(nullptr);
    presenter.Forget(ours);
    presenter.ForgetWindow(window);
    backBuffer->Release();
    SDL_DestroyWindow(window);
    // Makes the backend's context current again after the presentation.
    backend->MakeCurrent();
    shown->assign(pixels.begin(), pixels.end());
    // An empty capture counts as failure, although the captured pixels are still assigned to
    // shown.
    return !pixels.empty();
}

} // namespace platform::d3d9
