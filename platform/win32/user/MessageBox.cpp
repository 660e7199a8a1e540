// Message boxes. A run without a desktop must never block on one: the caption and text go to
// standard error and the default button answers.

#include "platform/win32/NativeWindow.h"
#include "platform/win32/user/DesktopPresence.h"
#include "platform/win32/user/Video.h"

#include <winuser.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <vector>

namespace {

struct Button {
    int id;
    const char* text;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::vector<Button> buttons = ButtonsOf(type);
    size_t defaultIndex = (type >> 8) & 0x0F;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    const char* title = caption ? caption : "Error";
    const char* body = text ? text : "";
    if (platform::user::DesktopPresent()) {
        std::vector<SDL_MessageBoxButtonData> data;
        for (size_t i = 0; i < buttons.size(); ++i) {
            Uint32 flags = 0;
            if (i == defaultIndex)
                flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (buttons[i].id == IDCANCEL || buttons[i].id == IDNO)
                flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            data.push_back(SDL_MessageBoxButtonData {flags, buttons[i].id, buttons[i].text});
        }
        Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
        const UINT icon = type & 0xF0;
        if (icon == MB_ICONERROR)
            kind = SDL_MESSAGEBOX_ERROR;
        else if (icon == MB_ICONWARNING)
            kind = SDL_MESSAGEBOX_WARNING;
        SDL_MessageBoxData box {};
        box.flags = kind;
        box.window = platform::user::OnVideoThread() ? platform::NativeWindowOf(owner) : nullptr;
        box.title = title;
        box.message = body;
        box.numbuttons = static_cast<int>(data.size());
        box.buttons = data.data();
        int pressed = -1;
        if (SDL_ShowMessageBox(&box, &pressed) == 0 && pressed > 0)
            return pressed;
    }
    std::fprintf(stderr, "%s: %s\n", title, body);
    std::fflush(stderr);
    return buttons[defaultIndex].id;
}
