#include "platform/d3d9/D3d9TestHooks.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/Surface9.h"
#include "platform/d3d9/SurfaceAccess.h"

namespace platform::d3d9 {

void UseNullRenderer(bool useNull)
{
    SetRendererKind(useNull ? RendererKind::Null : RendererKind::OpenGL);
}

void ScheduleDeviceLoss(IDirect3DDevice9* device, UINT presents, UINT lostPolls)
{
    Device9::From(device)->ScheduleLoss(presents, lostPolls);
}

unsigned long long RendererCallCount(IDirect3DDevice9* device)
{
    return Device9::From(device)->BackendCalls();
}

std::vector<std::string> LiveObjects(IDirect3DDevice9* device)
{
    return Device9::From(device)->LiveObjects();
}

DeviceCursor GetDeviceCursor(IDirect3DDevice9* device)
{
    const Device9::CursorImage& image = Device9::From(device)->Cursor();
    DeviceCursor cursor;
    cursor.visible = image.visible;
    cursor.hotSpotX = image.hotSpotX;
    cursor.hotSpotY = image.hotSpotY;
    cursor.width = image.width;
    cursor.height = image.height;
    cursor.pixels = image.pixels;
    cursor.x = image.x;
    cursor.y = image.y;
    return cursor;
}

bool ReadSurfacePixels(IDirect3DSurface9* surface, std::vector<uint8_t>* pixels, UINT* pitch)
{
    auto* ours = static_cast<Surface9*>(surface);
    if (!ours || !pixels || !pitch || ours->IsDepthStencil())
        return false;
    *pitch = RowPitch(ours->Format(), ours->Width());
    if (ours->HasMemory()) {
        pixels->assign(ours->Bits(),
            ours->Bits() + static_cast<size_t>(*pitch) * RowCount(ours->Format(), ours->Height()));
        return true;
    }
    RenderBackend* gpu = ours->OwnerDevice()->Gpu();
    return gpu && gpu->ReadSurface(ours, pixels);
}

} // namespace platform::d3d9
