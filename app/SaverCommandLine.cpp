#include "app/SaverCommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kRunStyle = 0x90C00000; // WS_POPUP | WS_VISIBLE | WS_CAPTION
constexpr DWORD kFramedStyle
    = 0x10CE0000; // WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX
constexpr DWORD kConfigureStyle = 0x800A0000; // WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX
constexpr DWORD kPreviewStyle = 0x50000000; // WS_CHILD | WS_VISIBLE

// The text behind the program path: a quoted path ends after its closing quote (or with the line,
// when the quote is never closed), any other after the first blank.
const char* SkipProgramPath(const char* p)
{
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        return *p ? p + 1 : p;
    }
    while (*p && *p != ' ')
        ++p;
    return *p ? p + 1 : p;
}

// The first number in the text, from its first digit on. A number too large for a window handle
// becomes the largest one, which names no window.
HWND WindowNumber(const char* p)
{
    while (*p && (*p < '0' || *p > '9'))
        ++p;
    if (!*p)
        return nullptr;
    errno = 0;
    const long long value = std::strtoll(p, nullptr, 10);
    return reinterpret_cast<HWND>(static_cast<intptr_t>(errno == ERANGE ? LLONG_MAX : value));
}

// The switch's sign in the command line, or its end.
const char* FindSwitch(const char* commandLine)
{
    const char* p = SkipProgramPath(commandLine ? commandLine : "");
    while (*p && *p != '/' && *p != '-')
        ++p;
    return p;
}

} // namespace

bool PreviewSwitch(const char* commandLine)
{
    const char* p = FindSwitch(commandLine);
    return *p && (p[1] == 'p' || p[1] == 'P');
}

SaverLaunch ParseSaverCommandText(const char* commandLine)
{
    SaverLaunch launch;
    const char* p = FindSwitch(commandLine);
    if (!*p) {
        launch.mode = SaverMode::Run;
        launch.modeText = "";
        launch.windowStyle = kRunStyle;
        return launch;
    }
    const char letter = p[1];
    bool takesParent = false;
    switch (letter) {
    case 'a':
    case 'A':
        // The switch fixes no style for the password check; it runs like a plain start.
        launch.mode = SaverMode::Password;
        launch.modeText = "aA";
        launch.windowStyle = kRunStyle;
        takesParent = true;
        break;
    case 'c':
    case 'C':
        launch.mode = SaverMode::Configure;
        launch.modeText = "cC";
        launch.windowStyle = kConfigureStyle;
        launch.forceWindowed = true;
        takesParent = true;
        break;
    case 'p':
    case 'P':
        launch.mode = SaverMode::Preview;
        launch.modeText = "pP";
        launch.windowStyle = kPreviewStyle;
        launch.forceWindowed = true;
        takesParent = true;
        break;
    case 's':
        launch.mode = SaverMode::Run;
        launch.modeText = "s";
        launch.windowStyle = kRunStyle;
        break;
    case 'S':
        launch.mode = SaverMode::Run;
        launch.modeText = "S";
        launch.windowStyle = kFramedStyle;
        break;
    case 't':
    case 'T':
        launch.mode = SaverMode::Test;
        launch.modeText = "tT";
        launch.windowStyle = kRunStyle;
        break;
    default: // any other character, the end of the line included
        launch.mode = SaverMode::Run;
        launch.modeText = "Other";
        launch.windowStyle = kFramedStyle;
        break;
    }
    if (takesParent)
        launch.parent = WindowNumber(letter ? p + 2 : p + 1);
    if (launch.mode == SaverMode::Preview && launch.parent) {
        RECT rect = {0, 0, 0, 0};
        if (GetClientRect(launch.parent, &rect)) {
            AdjustWindowRect(&rect, kPreviewStyle, FALSE);
            launch.clientRect = rect;
        }
    }
    return launch;
}

SaverLaunch ParseSaverCommandLine()
{
    const SaverLaunch launch = ParseSaverCommandText(GetCommandLineA());
    g_SaverMode = launch.mode;
    g_ModeText = launch.modeText;
    return launch;
}

bool HostWindowMissing(const SaverLaunch& launch, std::string* why)
{
    const char letter = launch.mode == SaverMode::Preview ? 'p'
        : launch.mode == SaverMode::Configure             ? 'c'
                                                          : 'a';
    if (launch.parent) {
        if (IsWindow(launch.parent))
            return false;
        if (why)
            *why = "window " + std::to_string(reinterpret_cast<intptr_t>(launch.parent)) + " given with /"
                + letter + " does not exist";
        return true;
    }
    if (launch.mode != SaverMode::Preview)
        return false;
    if (why)
        *why = "/p needs the number of the window to show the preview in";
    return true;
}
