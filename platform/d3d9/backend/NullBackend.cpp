/*
 * Gives the null backend fixed capabilities and lets surfaces be read back. A surface with memory
 * returns its bytes and any other returns zeros, so reads never fail.
 */
#include "platform/d3d9/backend/NullBackend.h"

#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/Surface9.h"

namespace platform::d3d9 {

const RendererInfo& NullBackend::Info()
{
    // Built once, on the first call.
    static const RendererInfo info = [] {
        RendererInfo r;
        r.description = "Null renderer";
        r.driver = "none";
        r.maxTextureSize = 4096;
        r.maxRenderTargets = 4;
        return r;
    }();
    return info;
}

bool NullBackend::ReadSurface(Surface9* surface, std::vector<uint8_t>* pixels)
{
    if (surface->HasMemory()) {
        pixels->assign(surface->Bits(),
            surface->Bits()
                + static_cast<size_t>(surface->Pitch()) * RowCount(surface->Format(), surface->Height()));
    } else {
        // A surface without memory reads as a zeroed image of RowPitch times Height bytes.
        pixels->assign(
            static_cast<size_t>(RowPitch(surface->Format(), surface->Width())) * surface->Height(), 0);
    }
    return true;
}

} // namespace platform::d3d9
