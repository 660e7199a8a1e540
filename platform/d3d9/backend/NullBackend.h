#pragma once
// The renderer of unit tests of system code: no window, no GL. Resources keep their memory, locks
// and reference counts work, and nothing is drawn.

#include "platform/d3d9/backend/RenderBackend.h"

namespace platform::d3d9 {

class NullBackend final : public RenderBackend {
public:
    static const RendererInfo& Info();

    void Clear(const DeviceState&, const ClearRequest&) override { }
    void Draw(const DeviceState&, ProgramBinding*, const DrawRequest&) override { }
    HRESULT StretchRect(Surface9*, const RECT&, Surface9*, const RECT&, D3DTEXTUREFILTERTYPE) override
    {
        return D3D_OK;
    }
    bool ReadSurface(Surface9* surface, std::vector<uint8_t>* pixels) override;
    void Present(Surface9*, const PresentTarget&) override { }
    HRESULT PrepareTarget(Surface9*) override { return D3D_OK; }
    bool ShortOfRoom(bool) override { return false; }
    void FreeDeferred() override { }
    bool MakeCurrent() override { return false; }
    void Detach(Device9*) override { }
};

} // namespace platform::d3d9
