// Cursors and icons: the standard cursors, program icons, the cursor shown and its show count,
// confinement and position.

#include "platform/win32/user/CursorImage.h"
#include "platform/win32/user/PointerX11.h"
#include "platform/win32/user/ProgramResources.h"
#include "platform/win32/user/Video.h"
#include "platform/win32/user/WindowTable.h"

#include <errhandlingapi.h>

#include <SDL2/SDL.h>

#include <map>
#include <mutex>

namespace platform::user {

namespace {

// Cursor and icon handles are small numbers: programs read them back through 32-bit class words
// (GetClassLongA(GCL_HCURSOR)).
constexpr uintptr_t kStandardBase = 0x00010000; // + the standard resource number
// Standard cursor handles lie between kStandardBase and this base, program icons above it.
// StandardIdOf and CursorImageOf tell them apart by these ranges.
constexpr uintptr_t kProgramIconBase = 0x00020000; // + the program's icon number

// Guarded by lock. current may be null on purpose, so currentSet tells whether a cursor was ever
// chosen. showCount starts at 0, which counts as shown. systemCursors caches SDL cursors per
// standard number, created on first use and never freed.
struct CursorState {
    std::mutex lock;
    HCURSOR current = nullptr;
    bool currentSet = false;
    int showCount = 0;
    bool clipped = false;
    RECT clip {};
    POINT lastPosition {};
    std::map<int, SDL_Cursor*> systemCursors;
    std::map<int, platform::CursorImage> programIcons;
};

CursorState& State()
{
    static CursorState* state = new CursorState;
    return *state;
}

bool IsStandardCursor(int id)
{
    switch (id) {
    case 32512: // arrow
    case 32513: // I-beam
    case 32514: // wait
    case 32515: // cross
    case 32642:
    case 32643:
    case 32644:
    case 32645:
    case 32646: // sizing
    case 32648: // no
    case 32649: // hand
    case 32650: // arrow with hourglass
        return true;
    default:
        return false;
    }
}

SDL_SystemCursor SystemCursorOf(int id)
{
    switch (id) {
    case 32513:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
        return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
        return SDL_SYSTEM_CURSOR_NO;
    case 32649:
        return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
        // 32512 and any number not listed get the arrow.
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

int StandardIdOf(HCURSOR cursor)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    // Both bounds are exclusive: kStandardBase + 32513 = 0x17F01 gives 32513, while null, program
    // icon handles and anything else outside the range give 0.
    if (value > kStandardBase && value < kProgramIconBase)
        return static_cast<int>(value - kStandardBase);
    return 0;
}

// Shows the current cursor, or none when it is null or the show count is below zero.
void Apply(CursorState& state)
{
    // Must be called with the state's lock held. Off the video thread nothing is shown now; the
    // state is kept and a later call on that thread applies it.
    if (!VideoReady() || !OnVideoThread())
        return;
    const int id = StandardIdOf(state.current);
    const bool visible = state.current && state.showCount >= 0;
    // A handle that is not a standard cursor leaves SDL's cursor shape as it was and only sets
    // visibility.
    if (visible && id) {
        SDL_Cursor*& cursor = state.systemCursors[id];
        if (!cursor)
            cursor = SDL_CreateSystemCursor(SystemCursorOf(id));
        if (cursor)
            SDL_SetCursor(cursor);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The classic arrow, 32 x 32 with its tip at the hot spot: '#' outline (black), '.' fill (white).
const char* const kArrow[] = {
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.........#",
    "#......#####",
    "#...#..#",
    "#..##..#",
    "#.#  #..#",
    "##   #..#",
    "#     #..#",
    "      #..#",
    "       ##",
};

// Only 19 rows are given, all shorter than 32. Every pixel not drawn stays 0, and alpha 0 leaves
// it transparent. The hot spot stays at 0,0, the arrow's tip.
platform::CursorImage ArrowImage()
{
    platform::CursorImage image;
    image.width = 32;
    image.height = 32;
    image.pixels.assign(32 * 32, 0);
    int y = 0;
    for (const char* row : kArrow) {
        for (int x = 0; row[x]; ++x) {
            if (row[x] == '#')
                image.pixels[y * 32 + x] = 0xFF000000u;
            else if (row[x] == '.')
                image.pixels[y * 32 + x] = 0xFFFFFFFFu;
        }
        ++y;
    }
    return image;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

namespace platform {

bool CursorImageOf(HCURSOR cursor, CursorImage* image)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    if (!image || !cursor)
        return false;
    // Also covers the standard icon numbers LoadIconA hands out, since they fall in the same
    // range.
    if (StandardIdOf(cursor)) {
        // Every standard cursor shares the arrow's picture; only the arrow is ever drawn by programs.
        *image = ArrowImage();
        image->isIcon = false;
        return true;
    }
    // The upper bound matches RegisterIconResource's id limit: id 0xFFFF gives 0x2FFFF.
    if (value > kProgramIconBase && value < kProgramIconBase + 0x10000) {
        std::lock_guard<std::mutex> guard(State().lock);
        auto it = State().programIcons.find(static_cast<int>(value - kProgramIconBase));
        if (it == State().programIcons.end())
            return false;
        *image = it->second;
        return true;
    }
    return false;
}

void RegisterIconResource(int id, int width, int height, const uint32_t* pixels)
{
    // pixels must hold width * height values, which are copied. Registering an id again replaces
    // its picture.
    if (id <= 0 || id > 0xFFFF || width <= 0 || height <= 0 || !pixels)
        return;
    CursorImage image;
    image.width = width;
    image.height = height;
    // The hot spot is the middle: 32 x 32 gives 16, 16.
    image.hotspotX = width / 2;
    image.hotspotY = height / 2;
    image.isIcon = true;
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    std::lock_guard<std::mutex> guard(State().lock);
    State().programIcons[id] = std::move(image);
}

} // namespace platform

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // Only standard cursors asked for with a null instance exist. A named cursor or one from a
    // program instance fails.
    if (!instance && IS_INTRESOURCE(name)) {
        const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
        if (IsStandardCursor(id))
            return reinterpret_cast<HCURSOR>(kStandardBase + static_cast<uintptr_t>(id));
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    // With a null instance the numbers 32512 to 32518 give handles in the standard range. Any
    // other number must have been registered through RegisterIconResource, whatever the instance.
    if (!instance && id >= 32512 && id <= 32518)
        return reinterpret_cast<HICON>(kStandardBase + static_cast<uintptr_t>(id));
    {
        std::lock_guard<std::mutex> guard(State().lock);
        if (State().programIcons.count(id))
            return reinterpret_cast<HICON>(kProgramIconBase + static_cast<uintptr_t>(id));
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// Size and flag arguments are not used; the result is what LoadIconA or LoadCursorA returns.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT)
{
    if (type == IMAGE_ICON)
        return LoadIconA(instance, name);
    if (type == IMAGE_CURSOR)
        return LoadCursorA(instance, name);
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    const HCURSOR previous = state.current;
    // A null cursor hides the pointer through Apply, whatever the show count.
    state.current = cursor;
    state.currentSet = true;
    Apply(state);
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().current;
}

int ShowCursor(BOOL show)
{
    CursorState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // From 0, ShowCursor(FALSE) returns -1 and hides the cursor; ShowCursor(TRUE) then returns 0
    // and shows it again.
    state.showCount += show ? 1 : -1;
    // A program that only calls ShowCursor gets the arrow rather than no cursor.
    if (!state.currentSet) {
        state.current = reinterpret_cast<HCURSOR>(kStandardBase + 32512);
        state.currentSet = true;
    }
    Apply(state);
    return state.showCount;
}

BOOL ClipCursor(const RECT* rect)
{
    CursorState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // Kept even when it cannot be applied now, so GetClipCursor still reports it.
        state.clipped = rect != nullptr;
        state.clip = rect ? *rect : RECT {};
    }
    if (!VideoReady() || !OnVideoThread())
        return TRUE;
    for (auto& window : TopLevelWindows()) {
        if (!window->sdl || window->nativeGone)
            continue;
        if (!rect) {
            SDL_SetWindowMouseRect(window->sdl, nullptr);
            continue;
        }
        POINT origin {0, 0};
        ClientToScreen(window->handle, &origin);
        const RECT client = ClientRectOf(*window);
        // Screen coordinates become client ones: (100,100)-(300,200) over a client area at screen
        // (50,80) gives x 50, y 20, w 200, h 100.
        SDL_Rect area {
            rect->left - origin.x, rect->top - origin.y, rect->right - rect->left, rect->bottom - rect->top};
        // Confine only the windows the rectangle covers.
        if (area.x < client.right && area.y < client.bottom && area.x + area.w > 0 && area.y + area.h > 0)
            SDL_SetWindowMouseRect(window->sdl, &area);
        else
            SDL_SetWindowMouseRect(window->sdl, nullptr);
    }
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect)
{
    if (!rect)
        return FALSE;
    std::lock_guard<std::mutex> guard(State().lock);
    // Without confinement the whole screen is reported, as GetSystemMetrics sizes it.
    if (State().clipped) {
        *rect = State().clip;
    } else {
        *rect = RECT {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    CursorState& state = State();
    // Only a real display has a pointer to ask; elsewhere the last position set stands. The X
    // server itself is asked, so that warped pointers count too.
    if (VideoIsX11()) {
        int x = 0;
        int y = 0;
        // SDL's global mouse state is used when the X server cannot be asked.
        if (!QueryX11Pointer(&x, &y))
            SDL_GetGlobalMouseState(&x, &y);
        std::lock_guard<std::mutex> guard(state.lock);
        state.lastPosition = POINT {x, y};
    }
    std::lock_guard<std::mutex> guard(state.lock);
    *point = state.lastPosition;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    {
        std::lock_guard<std::mutex> guard(State().lock);
        // Stored even without video, so a later GetCursorPos off X11 returns exactly this point.
        State().lastPosition = POINT {x, y};
    }
    if (VideoReady())
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    // A fixed number of milliseconds, not read from any desktop setting.
    return 530;
}

UINT GetDoubleClickTime()
{
    return 500;
}
