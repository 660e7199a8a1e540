#pragma once
// Resources built into a program (what a Windows program carries in its resource section): the
// program registers them at start-up, before it loads them by number.
//
//     static const ACCEL kKeys[] = { { FVIRTKEY, VK_ESCAPE, 40006 }, ... };
//     platform::RegisterAcceleratorTable(113, kKeys, 5);
//     ... LoadAcceleratorsA(instance, MAKEINTRESOURCE(113));

#include <winuser.h>

#include <cstdint>

namespace platform {

// Accelerator table `id` (replaces one registered before under the same number).
void RegisterAcceleratorTable(int id, const ACCEL* entries, int count);
// Icon `id`: width x height pixels, 32-bit B, G, R, A bytes, top row first.
void RegisterIconResource(int id, int width, int height, const uint32_t* pixels);

// One control of a dialog template: its class ("STATIC", "BUTTON" or "COMBOBOX"), text, id and
// style (WS_CHILD and WS_VISIBLE are added), and its box in dialog units (for a drop-down list,
// the closed box).
struct DialogItem {
    const char* className;
    const char* text;
    int id;
    DWORD style;
    short x, y, cx, cy;
};
// A dialog: caption, font face and size, client size in dialog units (a quarter of the font's
// average character width across, an eighth of its height down), and the controls in tab order.
struct DialogTemplate {
    const char* caption;
    const char* fontFace;
    int pointSize;
    short cx, cy;
    const DialogItem* items;
    int count;
};
// Dialog template `id` (the texts are copied).
void RegisterDialogTemplate(int id, const DialogTemplate& dialog);

} // namespace platform
