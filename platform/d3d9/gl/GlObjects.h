#pragma once
// The GL objects behind resources. Dropping one buries its name in the context, to be deleted
// when GL calls are allowed again.

#include "platform/d3d9/DeviceChild.h"
#include "platform/d3d9/gl/GlContext.h"
#include "platform/d3d9/gl/GlIndexRuns.h"

#include <memory>

namespace platform::d3d9 {

class GlTexture final : public GpuObject {
public:
    explicit GlTexture(GLuint name) : name(name) { }
    ~GlTexture() override { GlContext::Get()->BuryTexture(name); }
    GLuint name;
};

class GlRenderbuffer final : public GpuObject {
public:
    explicit GlRenderbuffer(GLuint name) : name(name) { }
    ~GlRenderbuffer() override { GlContext::Get()->BuryRenderbuffer(name); }
    GLuint name;
};

class GlBuffer final : public GpuObject {
public:
    GlBuffer(GLuint name, UINT size) : name(name), size(size) { }
    ~GlBuffer() override { GlContext::Get()->BuryBuffer(name); }
    GLuint name;
    UINT size;
    // An index buffer's ranges drawn in runs; made at the first such draw.
    std::unique_ptr<GlIndexRuns> runs;
};

} // namespace platform::d3d9
