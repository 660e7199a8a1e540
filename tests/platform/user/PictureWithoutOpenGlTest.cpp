// Where no OpenGL can be had, a window still shows what GDI painted: the presenter composes its
// picture in memory and puts it on the window's SDL surface. A process finds OpenGL missing once,
// so the case runs in a fresh copy of this test program, whose off-screen video driver gets its
// OpenGL through an EGL library that cannot be loaded there.

#include "platform/d3d9/RendererTrouble.h"
#include "platform/d3d9/WindowPresenterInstall.h"
#include "platform/win32/NativeWindow.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Process.h"

#include <windows.h>

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

// Red on the left half, blue on the right.
LRESULT CALLBACK PaintHalves(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const RECT left = {0, 0, kWidth / 2, kHeight};
    const RECT right = {kWidth / 2, 0, kWidth, kHeight};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
    EndPaint(window, &paint);
    return 0;
}

// What the window's surface holds at (x, y), as 0xRRGGBB.
uint32_t SurfacePixel(SDL_Window* window, int x, int y)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || x >= surface->w || y >= surface->h)
        return 0xFFFFFFFFu;
    SDL_LockSurface(surface);
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

TEST(PictureWithoutOpenGlChild, DISABLED_Show)
{
    platform::d3d9::InstallWindowPresenter();
    WNDCLASSA wc {};
    wc.lpfnWndProc = PaintHalves;
    wc.lpszClassName = "PictureWithoutOpenGl";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, "PictureWithoutOpenGl", "Halves", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
        kHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << "a driver without OpenGL still gives windows";
    SDL_Window* native = platform::NativeWindowOf(window);
    ASSERT_NE(native, nullptr);
    EXPECT_FALSE(SDL_GetWindowFlags(native) & SDL_WINDOW_OPENGL);
    UpdateWindow(window);
    EXPECT_TRUE(tmtest::PumpUntil([&] { return SurfacePixel(native, 8, 8) == 0xFF0000; }, 10000))
        << std::hex << SurfacePixel(native, 8, 8);
    EXPECT_EQ(SurfacePixel(native, kWidth - 8, kHeight - 8), 0x0000FFu);
    EXPECT_NE(
        platform::d3d9::RendererTrouble().find("needs OpenGL 3.3, and the OpenGL driver could not be loaded"),
        std::string::npos)
        << platform::d3d9::RendererTrouble();
    DestroyWindow(window);
}

TEST(PictureWithoutOpenGl, AWindowShowsWhatGdiPaintedThroughItsSurface)
{
    const pid_t child = tmtest::SpawnSelf("PictureWithoutOpenGlChild.DISABLED_Show",
        {"SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1", "SDL_VIDEO_GL_DRIVER=/nonexistent/libGL.so.1"});
    ASSERT_GT(child, 0);
    EXPECT_EQ(tmtest::WaitForExit(child, 60000), 0);
}

} // namespace
