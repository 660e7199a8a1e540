#include "platform/d3d9/gl/GlPresenter.h"

#include "platform/d3d9/gl/DriverRoom.h"
#include "platform/d3d9/gl/GlContext.h"
#include "platform/d3d9/gl/GlProgram.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::d3d9 {

namespace {

const char* kVertexShader = R"(#version 330 core
uniform vec4 uRect; // left, top, right, bottom in window pixels ...
uniform vec2 uWindow; // ... of a window this large
out vec2 vUv;
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    vec2 pixel = mix(uRect.xy, uRect.zw, corner);
    gl_Position = vec4(pixel.x / uWindow.x * 2.0 - 1.0, 1.0 - pixel.y / uWindow.y * 2.0, 0.0, 1.0);
    vUv = corner; // pictures and back buffers both keep their top row first
}
)";

const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uImage;
in vec2 vUv;
out vec4 oColor;
void main()
{
    oColor = vec4(texture(uImage, vUv).rgb, 1.0);
}
)";

// End-to-end tests watch what reaches the screen: with TM_PRESENT_TRACE naming a folder, every
// composition of a window appends "picture WxH" (only what GDI painted) or "frame WxH" (a device's
// picture too) to <folder>/present.log, and each new GDI picture is kept as <folder>/picture-N.bmp.
const char* PresentTraceFolder()
{
    const char* folder = std::getenv("TM_PRESENT_TRACE");
    return folder && *folder ? folder : nullptr;
}

void TraceComposition(bool withFrames, int width, int height)
{
    const char* folder = PresentTraceFolder();
    if (!folder)
        return;
    if (FILE* file = std::fopen((std::string(folder) + "/present.log").c_str(), "a")) {
        std::fprintf(file, "%s %dx%d\n", withFrames ? "frame" : "picture", width, height);
        std::fclose(file);
    }
}

void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 32-bit top-down BMP of a window's GDI picture.
void KeepPicture(const WindowPicture& picture)
{
    const char* folder = PresentTraceFolder();
    if (!folder)
        return;
    static unsigned kept = 0;
    const uint32_t size = static_cast<uint32_t>(picture.width) * static_cast<uint32_t>(picture.height) * 4;
    std::string bytes = "BM";
    PutLe(bytes, 54 + size, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 54, 4);
    PutLe(bytes, 40, 4);
    PutLe(bytes, static_cast<uint32_t>(picture.width), 4);
    PutLe(bytes, static_cast<uint32_t>(-picture.height), 4);
    PutLe(bytes, 1, 2);
    PutLe(bytes, 32, 2);
    PutLe(bytes, 0, 4);
    PutLe(bytes, size, 4);
    PutLe(bytes, 2835, 4);
    PutLe(bytes, 2835, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 0, 4);
    bytes.append(reinterpret_cast<const char*>(picture.pixels), size);
    const std::string path = std::string(folder) + "/picture-" + std::to_string(++kept) + ".bmp";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// A window made inside another program's window (a preview) goes when that window goes, at any
// moment; SDL cannot make a GL context for an X window that no longer exists.
bool ForeignWindowGone(SDL_Window* window)
{
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FOREIGN))
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0;
}

} // namespace

GlPresenter& GlPresenter::Instance()
{
    static GlPresenter presenter;
    return presenter;
}

void InstallWindowPresenter()
{
    if (GetRendererKind() == RendererKind::OpenGL && !GetWindowPresenter())
        SetWindowPresenter(&GlPresenter::Instance());
}

GlPresenter::WindowContext* GlPresenter::ContextFor(SDL_Window* window)
{
    HWND topLevel = nullptr;
    auto found = m_windows.find(window);
    if (found != m_windows.end()) {
        WindowContext& known = found->second;
        const bool same = known.windowId == SDL_GetWindowID(window);
        if (same && !(known.waitsForRoom && AddressSpaceLeft() >= kDriverRoom))
            return known.usable ? &known : nullptr;
        // The window went and another took its place (the old context is of no use), or the
        // driver has room again for the context the window waited for.
        if (same)
            topLevel = known.topLevel;
        if (known.context)
            SDL_GL_DeleteContext(known.context);
        m_windows.erase(found);
    }
    if (ForeignWindowGone(window))
        return nullptr;
    WindowContext& entry = m_windows[window];
    entry.windowId = SDL_GetWindowID(window);
    entry.topLevel = topLevel;
    const bool openGlWindow = (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
    // A context is the driver's to fill, and under an address-space limit the driver does not
    // survive a failed allocation of its own: with less than its reserve left, an OpenGL window is
    // composed in memory, without a call to the driver, until the room is back.
    if (openGlWindow && AddressSpaceLeft() < kDriverRoom) {
        entry.inMemory = true;
        entry.waitsForRoom = true;
        entry.usable = true;
        return &entry;
    }
    // Without OpenGL 3.3 (none on the display, an older version, a driver that could not be
    // loaded or had no room to start) windows still show what GDI painted, as do the windows made
    // without OpenGL on purpose: composed in memory.
    GlContext* shared = GlContext::Get();
    if (!shared || !shared->MakeCurrent() || !openGlWindow) {
        entry.inMemory = true;
        entry.usable = true;
        return &entry;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    entry.context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!entry.context) {
        SDL_Log("Direct3D: no GL context for a window (%s); composing in memory", SDL_GetError());
        shared->MakeCurrent();
        entry.inMemory = true;
        entry.usable = true;
        return &entry;
    }
    entry.program = LinkProgram(kVertexShader, kFragmentShader);
    glGenVertexArrays(1, &entry.vertexArray);
    glGenTextures(1, &entry.picture);
    glBindTexture(GL_TEXTURE_2D, entry.picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.rectLocation = glGetUniformLocation(entry.program, "uRect");
    entry.usable = entry.program != 0;
    shared->MakeCurrent();
    return entry.usable ? &entry : nullptr;
}

void GlPresenter::ComposeInMemory(SDL_Window* window, WindowContext& entry)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> image(static_cast<size_t>(width) * height, 0xFF000000u);
    auto put = [&](const uint32_t* pixels, int w, int h, const RECT& rect) {
        // Nearest-pixel scaling of w x h pixels (top row first) onto rect, clipped to the window.
        const LONG rw = rect.right - rect.left;
        const LONG rh = rect.bottom - rect.top;
        if (rw <= 0 || rh <= 0 || w <= 0 || h <= 0)
            return;
        for (LONG y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, height); ++y) {
            const int sy = static_cast<int>((y - rect.top) * h / rh);
            for (LONG x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, width); ++x) {
                const int sx = static_cast<int>((x - rect.left) * w / rw);
                image[static_cast<size_t>(y) * width + x]
                    = pixels[static_cast<size_t>(sy) * w + sx] | 0xFF000000u;
            }
        }
    };
    if (entry.topLevel) {
        if (WindowPicture* picture = PictureOf(entry.topLevel);
            picture && picture->pixels && picture->width > 0) {
            put(picture->pixels, picture->width, picture->height,
                RECT {0, 0, picture->width, picture->height});
            if (picture->serial != entry.pictureSerial || entry.pictureSerial == 0) {
                entry.pictureSerial = picture->serial ? picture->serial : 1;
                KeepPicture(*picture);
            }
        }
    }
    // The devices' pictures are read back from the driver, which a window waiting for its
    // reserve must not call.
    GlContext* shared = entry.waitsForRoom ? nullptr : GlContext::Get();
    const bool readFronts = shared && shared->MakeCurrent();
    bool withFrames = false;
    for (const auto& item : m_fronts) {
        const Front& front = item.second;
        if (!readFronts || front.window != window || !front.texture)
            continue;
        FramebufferKey key;
        key.colour[0].texture = front.texture;
        const GLuint framebuffer = shared->Framebuffer(key);
        if (!framebuffer)
            continue;
        std::vector<uint32_t> pixels(static_cast<size_t>(front.width) * front.height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, static_cast<GLsizei>(front.width), static_cast<GLsizei>(front.height), GL_BGRA,
            GL_UNSIGNED_BYTE, pixels.data());
        put(pixels.data(), static_cast<int>(front.width), static_cast<int>(front.height), front.area);
        withFrames = true;
    }
    TraceComposition(withFrames, width, height);
    if (m_capture) {
        *m_capture = image;
        m_capture = nullptr;
    }
    // SDL would put the surface on screen through a renderer of its own, made on an OpenGL
    // driver: the one that is missing here, or has no room. The display's own means serve.
    static const bool software = SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    (void)software;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    SDL_ConvertPixels(std::min(width, surface->w), std::min(height, surface->h), SDL_PIXELFORMAT_ARGB8888,
        image.data(), width * 4, surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

void GlPresenter::ShowWindowPicture(HWND topLevel)
{
    SDL_Window* window = NativeWindowOf(topLevel);
    if (!window)
        return;
    if (!ContextFor(window))
        return;
    m_windows[window].topLevel = topLevel;
    Compose(window, false);
}

void GlPresenter::PresentDevice(Device9* device, const PresentTarget& target, GLuint backBuffer, UINT width,
    UINT height, bool waitForDisplay)
{
    // A window waiting for the driver's reserve takes no new picture from the driver.
    if (WindowContext* entry = ContextFor(target.window); !entry || entry->waitsForRoom)
        return;
    GlContext* shared = GlContext::Get();
    Front& front = m_fronts[device];
    if (front.window && front.window != target.window && front.texture) {
        shared->BuryTexture(front.texture);
        front.texture = 0;
    }
    front.window = target.window;
    front.deviceWindow = target.deviceWindow;
    front.area = target.area;
    if (!front.texture || front.width != width || front.height != height) {
        if (!front.texture)
            glGenTextures(1, &front.texture);
        glBindTexture(GL_TEXTURE_2D, front.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
            GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        front.width = width;
        front.height = height;
    }
    // The back buffer may be drawn over before the window shows again: keep what was presented.
    FramebufferKey from;
    from.colour[0].texture = backBuffer;
    FramebufferKey to;
    to.colour[0].texture = front.texture;
    const GLuint read = shared->Framebuffer(from);
    const GLuint draw = shared->Framebuffer(to);
    if (read && draw) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        glDisable(GL_SCISSOR_TEST);
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0,
            static_cast<GLint>(width), static_cast<GLint>(height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glFlush();
    Compose(target.window, waitForDisplay);
}

void GlPresenter::Forget(Device9* device)
{
    auto found = m_fronts.find(device);
    if (found == m_fronts.end())
        return;
    if (found->second.texture && GlContext::Get() && GlContext::Get()->MakeCurrent())
        GlContext::Get()->BuryTexture(found->second.texture);
    m_fronts.erase(found);
}

void GlPresenter::ForgetWindow(SDL_Window* window)
{
    auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    WindowContext& entry = found->second;
    if (entry.context) {
        if (SDL_GL_MakeCurrent(window, entry.context) == 0) {
            glDeleteProgram(entry.program);
            glDeleteVertexArrays(1, &entry.vertexArray);
            glDeleteTextures(1, &entry.picture);
        }
        SDL_GL_DeleteContext(entry.context);
    }
    m_windows.erase(found);
    for (auto& item : m_fronts) {
        if (item.second.window == window)
            item.second.window = nullptr;
    }
    if (GlContext* shared = GlContext::Get())
        shared->MakeCurrent();
}

void GlPresenter::Compose(SDL_Window* window, bool waitForDisplay)
{
    WindowContext* entry = ContextFor(window);
    if (!entry)
        return;
    if (entry->inMemory) {
        ComposeInMemory(window, *entry);
        return;
    }
    if (SDL_GL_MakeCurrent(window, entry->context) != 0)
        return;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(entry->program);
    glBindVertexArray(entry->vertexArray);
    glUniform2f(glGetUniformLocation(entry->program, "uWindow"), static_cast<float>(width),
        static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    auto drawImage = [&](GLuint texture, const RECT& rect) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform4f(entry->rectLocation, static_cast<float>(rect.left), static_cast<float>(rect.top),
            static_cast<float>(rect.right), static_cast<float>(rect.bottom));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    };

    // First what GDI painted, then the devices' pictures in their windows' areas.
    if (entry->topLevel) {
        if (WindowPicture* picture = PictureOf(entry->topLevel);
            picture && picture->pixels && picture->width > 0) {
            glBindTexture(GL_TEXTURE_2D, entry->picture);
            if (picture->serial != entry->pictureSerial || entry->pictureSerial == 0) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_BGRA,
                    GL_UNSIGNED_BYTE, picture->pixels);
                entry->pictureSerial = picture->serial ? picture->serial : 1;
                KeepPicture(*picture);
            }
            drawImage(entry->picture, RECT {0, 0, picture->width, picture->height});
        }
    }
    bool withFrames = false;
    for (const auto& item : m_fronts) {
        const Front& front = item.second;
        if (front.window == window && front.texture) {
            drawImage(front.texture, front.area);
            withFrames = true;
        }
    }
    TraceComposition(withFrames, width, height);
    if (m_capture) {
        m_capture->assign(static_cast<size_t>(width) * height, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, m_capture->data());
        // GL's rows start at the bottom.
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(m_capture->begin() + static_cast<ptrdiff_t>(y) * width,
                m_capture->begin() + static_cast<ptrdiff_t>(y + 1) * width,
                m_capture->begin() + static_cast<ptrdiff_t>(height - 1 - y) * width);
        }
        m_capture = nullptr;
    }
    SDL_GL_SetSwapInterval(waitForDisplay ? 1 : 0);
    SDL_GL_SwapWindow(window);
    if (GlContext* shared = GlContext::Get())
        shared->MakeCurrent();
}

} // namespace platform::d3d9
