// The clipboard, text only, over SDL's clipboard (UTF-8 there, UTF-16 blocks here).

#include "platform/win32/user/Video.h"
#include "platform/win32/user/WindowTable.h"

#include <errhandlingapi.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

// g_lock guards every variable below. The clipboard is open for at most one thread at a time, the
// one in g_openThread.
std::mutex g_lock;
bool g_open = false;
DWORD g_openThread = 0;
// Freed by the next successful GetClipboardData, so a handle the program got earlier stops being
// valid then.
HGLOBAL g_handedOut = nullptr; // the block GetClipboardData gave; the clipboard owns it
std::string g_localText; // used when there is no SDL video
bool g_hasLocalText = false;

// Joins a high and a low surrogate into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600, written as four bytes. A surrogate without its partner is written alone as
// three bytes.
std::string Utf8(const char16_t* text, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Decodes leniently: a stray continuation byte is skipped, the bytes after a lead byte are not
// checked, and a sequence cut off at the end uses what is there. C3 A9 gives (0x03 << 6) | 0x29 =
// 0xE9.
std::u16string Utf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t c = lead;
        size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0x80 && lead < 0xC0) {
            ++i;
            continue;
        }
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        ++i;
        for (size_t k = 0; k < extra && i < text.size(); ++k, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Must be called with g_lock held; fails with ERROR_ACCESS_DENIED unless the calling thread is the
// one that opened the clipboard.
bool OpenedByCaller()
{
    if (!g_open || g_openThread != platform::user::CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Must be called with g_lock held, since without SDL video it writes the local copy.
void StoreText(const std::string& text)
{
    if (platform::user::VideoReady()) {
        SDL_SetClipboardText(text.c_str());
    } else {
        g_localText = text;
        g_hasLocalText = true;
    }
}

} // namespace

BOOL OpenClipboard(HWND)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // The same thread may open again; there is no count, so a single CloseClipboard closes it.
    if (g_open && g_openThread != platform::user::CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    g_open = true;
    g_openThread = platform::user::CurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!OpenedByCaller())
        return FALSE;
    g_open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!OpenedByCaller())
        return FALSE;
    // StoreText marks local text as present, so the flag is cleared after it. With video, SDL gets
    // empty text, which GetClipboardData reports as no data.
    StoreText("");
    g_hasLocalText = false;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!OpenedByCaller())
        return nullptr;
    if (format != CF_UNICODETEXT && format != CF_TEXT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const void* bytes = data ? GlobalLock(data) : nullptr;
    if (!bytes) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const SIZE_T size = GlobalSize(data);
    std::string text;
    if (format == CF_UNICODETEXT) {
        const auto* units = static_cast<const char16_t*>(bytes);
        size_t length = 0;
        // The search stops at the block's size, so a block without a terminating zero is not read
        // past its end.
        while (length < size / 2 && units[length])
            ++length;
        text = Utf8(units, length);
    } else {
        const auto* chars = static_cast<const char*>(bytes);
        // CF_TEXT bytes are stored unconverted, as if they were already UTF-8.
        text.assign(chars, strnlen(chars, size));
    }
    GlobalUnlock(data);
    StoreText(text);
    // The clipboard now owns the block.
    GlobalFree(data);
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!OpenedByCaller())
        return nullptr;
    if (format != CF_UNICODETEXT && format != CF_TEXT)
        return nullptr;
    std::string text;
    bool have = false;
    if (platform::user::VideoReady()) {
        if (SDL_HasClipboardText()) {
            char* raw = SDL_GetClipboardText();
            if (raw) {
                text = raw;
                // Empty text from SDL counts as no data, while empty local text set through
                // SetClipboardData still counts.
                have = !text.empty();
                SDL_free(raw);
            }
        }
    } else if (g_hasLocalText) {
        text = g_localText;
        have = true;
    }
    if (!have)
        return nullptr;
    // Only one block is kept: the previous one is freed before the new one is made.
    if (g_handedOut)
        GlobalFree(g_handedOut);
    g_handedOut = nullptr;
    HGLOBAL block;
    if (format == CF_UNICODETEXT) {
        const std::u16string units = Utf16(text);
        block = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(char16_t));
        if (!block)
            return nullptr;
        auto* out = static_cast<char16_t*>(GlobalLock(block));
        std::memcpy(out, units.c_str(), (units.size() + 1) * sizeof(char16_t));
        GlobalUnlock(block);
    } else {
        // CF_TEXT receives the UTF-8 bytes as they are, plus one terminating zero.
        block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        if (!block)
            return nullptr;
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    g_handedOut = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_UNICODETEXT && format != CF_TEXT)
        return FALSE;
    // Works without the clipboard being open, and the SDL check runs without g_lock.
    if (platform::user::VideoReady())
        return SDL_HasClipboardText() ? TRUE : FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    return g_hasLocalText ? TRUE : FALSE;
}
