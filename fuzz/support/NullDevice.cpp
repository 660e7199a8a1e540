/*
 * Makes one Direct3D 9 device on the null renderer on the first call and returns the same pointer
 * on every later call. The function-local static runs its initializer once, so the renderer
 * switch, the device creation and the abort on failure happen at most once per process.
 */
#include "fuzz/support/NullDevice.h"

#include "platform/d3d9/D3d9TestHooks.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

IDirect3DDevice9* NullDevice()
{
    static IDirect3DDevice9* const device = [] {
        // The renderer kind is switched before Direct3DCreate9 and CreateDevice, so both are made
        // under the null renderer.
        platform::d3d9::UseNullRenderer(true);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth = 64;
        params.BackBufferHeight = 64;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.BackBufferCount = 1;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = TRUE;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // A window handle the window layer does not know: the device draws offscreen.
        params.hDeviceWindow = reinterpret_cast<HWND>(0x7e57);
        IDirect3DDevice9* made = nullptr;
        if (!d3d
            || FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, params.hDeviceWindow,
                D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &made))) {
            std::fprintf(stderr, "no device on the null renderer\n");
            // Callers get a usable device or no return at all; a null pointer is never handed out.
            std::abort();
        }
        d3d->Release(); // the device keeps what it needs of it
        return made;
    }();
    return device;
}

} // namespace fuzzsupport
