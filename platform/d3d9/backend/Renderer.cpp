/*
 * Holds the process-wide renderer choice and the framebuffer-fetch switch as plain globals, and
 * sends renderer queries and backend creation either to the null backend or to the shared GL
 * context. Each call reads the globals afresh, so a change reaches only later queries and devices.
 */
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/backend/NullBackend.h"
#include "platform/d3d9/backend/RenderBackend.h"
#include "platform/d3d9/gl/GlBackend.h"
#include "platform/d3d9/gl/GlContext.h"

namespace platform::d3d9 {

namespace {
RendererKind g_kind = RendererKind::OpenGL;
bool g_framebufferFetchAllowed = true;
} // namespace

void SetRendererKind(RendererKind kind)
{
    g_kind = kind;
}

RendererKind GetRendererKind()
{
    return g_kind;
}

bool FramebufferFetchAllowed()
{
    return g_framebufferFetchAllowed;
}

void SetFramebufferFetchAllowed(bool allowed)
{
    g_framebufferFetchAllowed = allowed;
}

const RendererInfo* QueryRenderer()
{
    if (g_kind == RendererKind::Null)
        return &NullBackend::Info();
    GlContext* context = GlContext::Get();
    return context ? &context->Info() : nullptr;
}

bool RendererSupports(D3DFORMAT format, unsigned uses)
{
    if (!FormatSupports(format, uses))
        return false;
    const RendererInfo* renderer = QueryRenderer();
    if (!renderer)
        return false;
    // The renderer must also have none of the asked use bits recorded as missing: for uses 0b11
    // with 0b10 missing, the answer is false.
    auto missing = renderer->missingUses.find(format);
    return missing == renderer->missingUses.end() || (missing->second & uses) == 0;
}

std::unique_ptr<RenderBackend> CreateBackend(Device9* device)
{
    if (g_kind == RendererKind::Null)
        return std::make_unique<NullBackend>();
    GlContext* context = GlContext::Get();
    if (!context)
        return nullptr;
    return std::make_unique<GlBackend>(device, context);
}

} // namespace platform::d3d9
