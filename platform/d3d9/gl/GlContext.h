#pragma once
// The process's one GL 3.3 core context, on a hidden SDL window. Every device draws with it into
// framebuffer objects; presenting contexts of native windows share its objects.
//
// GL objects that resources give up are buried here and deleted on the next FreeBuried, which
// devices call only while they may make GL calls (never while lost). Framebuffer objects are
// kept per set of attachments and dropped with the textures they use.

#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/backend/RenderBackend.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <tuple>
#include <vector>

typedef void* SDL_GLContext;

namespace platform::d3d9 {

struct Attachment {
    GLuint texture = 0; // a texture level, or
    GLuint renderbuffer = 0; // a renderbuffer
    GLint level = 0;
    bool operator<(const Attachment& other) const
    {
        return std::tie(texture, renderbuffer, level)
            < std::tie(other.texture, other.renderbuffer, other.level);
    }
    bool Empty() const { return texture == 0 && renderbuffer == 0; }
};

struct FramebufferKey {
    std::array<Attachment, kRenderTargets> colour;
    Attachment depth;
    bool depthHasStencil = false;
    bool operator<(const FramebufferKey& other) const
    {
        return std::tie(colour, depth, depthHasStencil)
            < std::tie(other.colour, other.depth, other.depthHasStencil);
    }
};

class GlContext {
public:
    // The context, made on first use; nullptr when no GL 3.3 core context can be had.
    static GlContext* Get();

    bool MakeCurrent();
    const RendererInfo& Info() const { return m_info; }
    SDL_Window* Window() const { return m_window; }
    SDL_GLContext Handle() const { return m_context; }

    // True when a different user (backend, presenter) than the last one now draws with the
    // context, so that caches of GL state must be dropped.
    bool Claim(const void* user)
    {
        const bool changed = m_user != user;
        m_user = user;
        return changed;
    }

    void BuryTexture(GLuint name);
    void BuryRenderbuffer(GLuint name);
    void BuryBuffer(GLuint name);
    bool HasBuried() const
    {
        return !m_deadTextures.empty() || !m_deadRenderbuffers.empty() || !m_deadBuffers.empty();
    }
    // Deletes what was buried (the context must be current); true when framebuffers went too.
    bool FreeBuried();

    // A framebuffer with these attachments (made and checked on first use; target i draws into
    // colour attachment i, reads come from attachment 0); 0 when incomplete.
    GLuint Framebuffer(const FramebufferKey& key);

private:
    GlContext() = default;
    bool Open();
    // Finds out which uses of the layer's formats this GL cannot give.
    void ProbeFormats();

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    RendererInfo m_info;
    std::vector<GLuint> m_deadTextures;
    std::vector<GLuint> m_deadRenderbuffers;
    std::vector<GLuint> m_deadBuffers;
    std::map<FramebufferKey, GLuint> m_framebuffers;
    const void* m_user = nullptr;
};

} // namespace platform::d3d9
