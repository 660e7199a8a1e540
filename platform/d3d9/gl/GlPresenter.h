#pragma once
// Puts pictures on native windows: what GDI painted into a top-level window (its picture) and, over
// it, the last presented back buffer of every device whose window lies inside it.
//
// Each native window gets its own GL context sharing the devices' context, so back buffers are
// drawn from their textures without copies through memory. A window that takes no GL context
// (made without SDL_WINDOW_OPENGL, no OpenGL 3.3 to be had, or too little room left for the
// driver) is composed in memory and shown through its SDL surface. The window layer calls
// ShowWindowPicture when GDI painted; devices call PresentDevice from Present.

#include "platform/d3d9/WindowPresenterInstall.h"
#include "platform/d3d9/backend/RenderBackend.h"
#include "platform/win32/NativeWindow.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <vector>

typedef void* SDL_GLContext;

namespace platform::d3d9 {

class GlPresenter final : public WindowPresenter {
public:
    static GlPresenter& Instance();

    void ShowWindowPicture(HWND topLevel) override;

    // Keeps a copy of the back buffer (texture, width x height) as what the device shows, then
    // shows its window. Called with the devices' context current.
    void PresentDevice(Device9* device, const PresentTarget& target, GLuint backBuffer, UINT width,
        UINT height, bool waitForDisplay);
    // The device is gone: its window shows no more of it.
    void Forget(Device9* device);
    // The native window is about to go: its context goes first.
    void ForgetWindow(SDL_Window* window);
    // Tests: the next composition of a window is also read back (0xAARRGGBB, top row first).
    void CaptureNextComposition(std::vector<uint32_t>* pixels) { m_capture = pixels; }

private:
    struct WindowContext {
        unsigned windowId = 0; // to tell a window from a later one at the same address
        bool inMemory = false; // no GL context: composed in memory
        bool waitsForRoom = false; // in memory until the driver has its reserve for a context
        SDL_GLContext context = nullptr;
        GLuint program = 0;
        GLuint vertexArray = 0;
        GLuint picture = 0;
        GLint rectLocation = -1;
        unsigned long long pictureSerial = 0;
        HWND topLevel = nullptr; // learnt from ShowWindowPicture
        bool usable = false;
    };
    struct Front {
        SDL_Window* window = nullptr;
        HWND deviceWindow = nullptr;
        RECT area = {};
        GLuint texture = 0;
        UINT width = 0;
        UINT height = 0;
    };

    WindowContext* ContextFor(SDL_Window* window);
    void Compose(SDL_Window* window, bool waitForDisplay);
    void ComposeInMemory(SDL_Window* window, WindowContext& entry);

    std::map<SDL_Window*, WindowContext> m_windows;
    std::map<Device9*, Front> m_fronts;
    std::vector<uint32_t>* m_capture = nullptr;
};

} // namespace platform::d3d9
