/*
 * Keeps the shell's current Direct3D device in one file-local pointer, which holds no reference.
 */
#include "engine/render/ShellDevice.h"

namespace {

IDirect3DDevice9* g_shellDevice = nullptr;

} // namespace

IDirect3DDevice9* GetShellDevice()
{
    return g_shellDevice;
}

void SetShellDevice(IDirect3DDevice9* device)
{
    g_shellDevice = device;
}
