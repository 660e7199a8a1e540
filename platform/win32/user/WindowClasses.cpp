// Window classes: registration, lookup by name or atom, and the class words.

#include "platform/win32/user/WindowTable.h"

#include <errhandlingapi.h>

#include <cstring>
#include <map>

namespace platform::user {

namespace {

// Error codes Windows gives for these cases.
constexpr DWORD kErrorClassHasWindows = 1412;
// Given by GetClassLongPtrA for an extra-bytes index outside the class's bytes.
constexpr DWORD kErrorInvalidIndex = 1413;

// Every class, keyed by its lowercased name and read only under TableLock. The map is allocated
// once and never deleted, so it stays usable while the program exits.
std::map<std::string, std::shared_ptr<WindowClass>>& ClassesByName()
{
    static auto* classes = new std::map<std::string, std::shared_ptr<WindowClass>>;
    return *classes;
}

// Folds only ASCII A-Z, so names match case-insensitively in ASCII, and other bytes must match
// exactly.
std::string Lower(const char* text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// Not locked by itself: called only from Register, under TableLock. Atoms are not reused after a
// class is unregistered.
ATOM NextAtom()
{
    // Class atoms live in the range Windows uses for them.
    static ATOM next = 0xC000;
    return next++;
}

// Rejects a null name, an atom given as a name, and an empty name. "MyWnd" and "mywnd" share a
// key, so the second fails with ERROR_CLASS_ALREADY_EXISTS. Negative extra counts become 0, the
// small icon falls back to the large one, and the class's extra bytes start zeroed.
ATOM Register(const WNDCLASSEXA& wc)
{
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    const std::string key = Lower(wc.lpszClassName);
    if (ClassesByName().count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->atom = NextAtom();
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->classExtra = wc.cbClsExtra > 0 ? wc.cbClsExtra : 0;
    cls->windowExtra = wc.cbWndExtra > 0 ? wc.cbWndExtra : 0;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->smallIcon = wc.hIconSm ? wc.hIconSm : wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    cls->extra.assign(static_cast<size_t>(cls->classExtra), 0);
    ClassesByName()[key] = cls;
    return cls->atom;
}

} // namespace

// An atom is found by scanning every class, a name by its lowercased key. The shared pointer keeps
// the class alive for its holder even after it is unregistered.
std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom)
{
    if (!nameOrAtom)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    if (IS_INTRESOURCE(nameOrAtom)) {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom));
        for (auto& entry : ClassesByName()) {
            if (entry.second->atom == atom)
                return entry.second;
        }
        return nullptr;
    }
    auto it = ClassesByName().find(Lower(nameOrAtom));
    return it == ClassesByName().end() ? nullptr : it->second;
}

} // namespace platform::user

using namespace platform::user;

// WNDCLASSA has no small icon, so the class's small icon becomes hIcon.
ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex {};
    ex.cbSize = sizeof(ex);
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return Register(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    // cbSize must match exactly.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*wc);
}

// The instance is ignored. Any window of any thread still using the class blocks the removal.
// Erasing by the stored name finds the right key even when the class was looked up by atom.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    auto cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (auto& window : AllWindows()) {
        if (window->cls == cls) {
            SetLastError(kErrorClassHasWindows);
            return FALSE;
        }
    }
    ClassesByName().erase(Lower(cls->name.c_str()));
    return TRUE;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window || !window->cls) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    const WindowClass& cls = *window->cls;
    switch (index) {
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(cls.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(cls.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(cls.smallIcon);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(cls.background);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(cls.proc);
    case GCL_STYLE:
        return cls.style;
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(cls.windowExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(cls.classExtra);
    default:
        // A non-negative index reads a LONG from the class's extra bytes, which must lie wholly
        // inside them. With 8 extra bytes, indices 0 to 4 work and 5 fails. memcpy avoids an
        // unaligned read.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= cls.extra.size()) {
            LONG value;
            std::memcpy(&value, cls.extra.data() + index, sizeof(value));
            // Going through DWORD zero-extends: a stored -1 comes back as 0xFFFFFFFF.
            return static_cast<ULONG_PTR>(static_cast<DWORD>(value));
        }
        SetLastError(kErrorInvalidIndex);
        return 0;
    }
}

DWORD GetClassLongA(HWND hwnd, int index)
{
    // Truncates to 32 bits, so on 64-bit builds a handle or procedure read here loses its upper
    // half.
    return static_cast<DWORD>(GetClassLongPtrA(hwnd, index));
}
