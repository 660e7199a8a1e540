#include "platform/d3d9/gl/GlContext.h"

#include "platform/d3d9/AdapterList.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/gl/DriverRoom.h"
#include "platform/d3d9/gl/GlFormats.h"
#include "platform/d3d9/gl/RendererTroubleNotes.h"
#include "platform/win32/user/PrivateX11.h"
#include "platform/win32/user/Video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform::d3d9 {

namespace {

// A software rasterizer allocates the bins of every scene it queues and the shaded vertices of
// every draw anew and frees them when they are done, megabytes a frame once many fish draw. With
// the C library's defaults the heap's freed top went back to the system and blocks over 128 kB
// were mapped apart, so every frame faulted the same pages in again: a third of the main thread
// at 100 layered fish. Freed memory stays in the heap for the next frame instead; the peak, which
// the process reaches anyway, does not grow.
void KeepFreedMemoryForTheNextFrame()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

// Whether the X server offers GLX, without which no OpenGL driver can draw on its windows. Where
// no X server answers the question, the display is not to blame.
bool DisplayHasGlx()
{
    if (!platform::user::VideoIsX11())
        return true;
    std::lock_guard<std::recursive_mutex> guard(platform::user::PrivateX11Lock());
    return !platform::user::PrivateX11Display() || platform::user::XServerGlx();
}

// The OpenGL version (10 * major + minor) of a context made the old way, which asks for no
// version and gets the highest the driver offers; 0 when the driver makes none at all.
int OfferedVersion(SDL_Window* window)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    int version = 0;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        if (SDL_GL_MakeCurrent(window, context) == 0)
            version = epoxy_gl_version();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    return version;
}

} // namespace

GlContext* GlContext::Get()
{
    static GlContext* context = [] {
        auto* made = new GlContext();
        if (!made->Open()) {
            delete made;
            return static_cast<GlContext*>(nullptr);
        }
        return made;
    }();
    return context;
}

bool GlContext::Open()
{
    if (!OpenVideo())
        return false;
    KeepFreedMemoryForTheNextFrame();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Under an address-space limit the driver does not survive a failed allocation of its own
    // while it loads or sets a context up: without its reserve, there is no renderer.
    const auto roomForTheDriver = [] {
        if (!platform::user::OpenGlHeldBack() && AddressSpaceLeft() >= kDriverRoom)
            return true;
        std::fprintf(stderr, "Direct3D: too little memory is left for the renderer (ulimit -v)\n");
        NoteMissingOpenGl(MissingOpenGl::TooLittleMemory);
        return false;
    };
    if (!roomForTheDriver())
        return false;
    m_window = SDL_CreateWindow("Direct3D", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        std::fprintf(stderr, "Direct3D: no GL window: %s\n", SDL_GetError());
        NoteMissingOpenGl(DisplayHasGlx() ? MissingOpenGl::DriverNotLoaded : MissingOpenGl::NoGlx);
        return false;
    }
    if (!roomForTheDriver()) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        std::fprintf(stderr, "Direct3D: no GL 3.3 core context: %s\n", SDL_GetError());
        // What the driver makes when asked for no version tells an older driver from one that
        // makes no context at all.
        if (roomForTheDriver()) {
            const int offered = OfferedVersion(m_window);
            NoteMissingOpenGl(
                offered > 0 ? MissingOpenGl::OlderVersion : MissingOpenGl::DriverNotLoaded, offered);
        }
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "Direct3D: OpenGL 3.3 is needed, the context has %d.%d\n",
            epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        NoteMissingOpenGl(MissingOpenGl::OlderVersion, epoxy_gl_version());
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        m_context = nullptr;
        m_window = nullptr;
        return false;
    }
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "");
    };
    m_info.description = text(GL_RENDERER);
    m_info.driver = "OpenGL " + text(GL_VERSION);
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    m_info.maxTextureSize = static_cast<UINT>(value);
    GLint drawBuffers = 0;
    GLint attachments = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    m_info.maxRenderTargets = static_cast<UINT>(std::min(drawBuffers, attachments));
    m_info.framebufferFetch = epoxy_has_gl_extension("GL_EXT_shader_framebuffer_fetch");
    ProbeFormats();
    return true;
}

void GlContext::ProbeFormats()
{
    size_t count = 0;
    const FormatInfo* formats = AllFormats(&count);
    const bool s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    GLuint colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const std::vector<uint8_t> zeros(256, 0);
    while (glGetError() != GL_NO_ERROR) { }
    for (size_t i = 0; i < count; ++i) {
        const FormatInfo& info = formats[i];
        const unsigned gpuUses = info.uses & ~(kUseDisplay | kUseVertexIndex);
        if (!gpuUses)
            continue;
        const GlFormat* gl = FindGlFormat(info.format);
        if (!gl || (gl->compressed && !s3tc)) {
            m_info.missingUses[info.format] = gpuUses;
            continue;
        }
        unsigned missing = 0;
        if (gl->depth) {
            GLuint renderbuffer = 0;
            glGenRenderbuffers(1, &renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, gl->internalFormat, 4, 4);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                gl->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                renderbuffer);
            if (glGetError() != GL_NO_ERROR
                || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                missing |= kUseDepthStencil;
            glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                gl->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glDeleteRenderbuffers(1, &renderbuffer);
        } else {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            if (gl->compressed) {
                glCompressedTexImage2D(GL_TEXTURE_2D, 0, gl->internalFormat, 4, 4, 0,
                    static_cast<GLsizei>(info.blockBytes), zeros.data());
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl->internalFormat), 4, 4, 0, gl->format,
                    gl->type, nullptr);
            }
            if (glGetError() != GL_NO_ERROR) {
                missing = gpuUses;
            } else if (info.uses & kUseRenderTarget) {
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
                if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                    missing |= kUseRenderTarget | kUseBackBuffer | kUseBlending;
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            }
            glDeleteTextures(1, &texture);
        }
        while (glGetError() != GL_NO_ERROR) { }
        if (missing)
            m_info.missingUses[info.format] = missing;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
}

bool GlContext::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() == m_context)
        return true;
    return SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

void GlContext::BuryTexture(GLuint name)
{
    if (name)
        m_deadTextures.push_back(name);
}

void GlContext::BuryRenderbuffer(GLuint name)
{
    if (name)
        m_deadRenderbuffers.push_back(name);
}

void GlContext::BuryBuffer(GLuint name)
{
    if (name)
        m_deadBuffers.push_back(name);
}

bool GlContext::FreeBuried()
{
    if (m_deadTextures.empty() && m_deadRenderbuffers.empty() && m_deadBuffers.empty())
        return false;
    bool framebuffersGone = false;
    auto uses = [this](const FramebufferKey& key) {
        auto dead = [this](const Attachment& a) {
            return (a.texture
                       && std::find(m_deadTextures.begin(), m_deadTextures.end(), a.texture)
                           != m_deadTextures.end())
                || (a.renderbuffer
                    && std::find(m_deadRenderbuffers.begin(), m_deadRenderbuffers.end(), a.renderbuffer)
                        != m_deadRenderbuffers.end());
        };
        return std::any_of(key.colour.begin(), key.colour.end(), dead) || dead(key.depth);
    };
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        if (uses(it->first)) {
            glDeleteFramebuffers(1, &it->second);
            it = m_framebuffers.erase(it);
            framebuffersGone = true;
        } else {
            ++it;
        }
    }
    if (!m_deadTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(m_deadTextures.size()), m_deadTextures.data());
    if (!m_deadRenderbuffers.empty())
        glDeleteRenderbuffers(static_cast<GLsizei>(m_deadRenderbuffers.size()), m_deadRenderbuffers.data());
    if (!m_deadBuffers.empty())
        glDeleteBuffers(static_cast<GLsizei>(m_deadBuffers.size()), m_deadBuffers.data());
    m_deadTextures.clear();
    m_deadRenderbuffers.clear();
    m_deadBuffers.clear();
    return framebuffersGone;
}

GLuint GlContext::Framebuffer(const FramebufferKey& key)
{
    auto found = m_framebuffers.find(key);
    if (found != m_framebuffers.end())
        return found->second;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (unsigned i = 0; i < kRenderTargets; ++i) {
        const Attachment& a = key.colour[i];
        if (a.texture)
            glFramebufferTexture2D(
                GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, a.texture, a.level);
        else if (a.renderbuffer)
            glFramebufferRenderbuffer(
                GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, a.renderbuffer);
    }
    if (key.depth.renderbuffer) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
            key.depthHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
            key.depth.renderbuffer);
    }
    // Target i draws into attachment i; reads come from target 0.
    // Only as many draw buffers as the last target used: a driver may allow fewer than the key holds.
    GLenum drawBuffers[kRenderTargets];
    GLsizei used = 1;
    for (unsigned i = 0; i < kRenderTargets; ++i) {
        drawBuffers[i] = key.colour[i].Empty() ? GL_NONE : GL_COLOR_ATTACHMENT0 + i;
        if (!key.colour[i].Empty())
            used = static_cast<GLsizei>(i + 1);
    }
    glDrawBuffers(used, drawBuffers);
    glReadBuffer(key.colour[0].Empty() ? GL_NONE : GL_COLOR_ATTACHMENT0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "Direct3D: incomplete framebuffer (0x%x)\n", status);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return 0;
    }
    m_framebuffers[key] = framebuffer;
    return framebuffer;
}

} // namespace platform::d3d9
