// Making effects and pools, and the shader profiles of a device.

#include "platform/d3dx9/effect/Effect.h"
#include "platform/d3dx9/effect/EffectPool.h"
#include "platform/d3dx9/effect/TextBuffer.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <sstream>
#include <string>

// Interface identifiers of the layer's D3DX objects.
const IID IID_ID3DXBuffer = {0x7a1c3f01, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x01}};
const IID IID_ID3DXEffectPool
    = {0x7a1c3f02, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x02}};
const IID IID_ID3DXBaseEffect
    = {0x7a1c3f03, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x03}};
const IID IID_ID3DXEffect = {0x7a1c3f04, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x04}};

namespace {

using platform::d3dx9::Effect;
using platform::d3dx9::EffectPool;
using platform::d3dx9::EffectSource;

// Effect files are small text; anything larger is no effect file.
constexpr size_t kMaxEffectFileBytes = 16 << 20;

// Reports a failed creation: the message is logged and, when the caller asked for one, handed back
// in a new text buffer. The result is returned unchanged so that callers can write return
// Fail(...).
HRESULT Fail(HRESULT result, const std::string& message, LPD3DXBUFFER* errors)
{
    // The message also goes to standard error, where a missing box or an ignored buffer leaves it
    // visible.
    std::fprintf(stderr, "D3DX effect: %s\n", message.c_str());
    std::fflush(stderr);
    // The new buffer passes to the caller through *errors; with errors null the message is only
    // logged.
    if (errors)
        *errors = new platform::d3dx9::TextBuffer(message);
    return result;
}

HRESULT CreateFromText(IDirect3DDevice9* device, const char* text, size_t length,
    const std::string& sourceName, const D3DXMACRO* defines, LPD3DXINCLUDE include, LPD3DXEFFECTPOOL pool,
    LPD3DXEFFECT* effect, LPD3DXBUFFER* errors)
{
    // A pool is accepted only if EffectPool::From recognises it; a null pool is passed on to
    // Effect::Create as null.
    EffectPool* ourPool = pool ? EffectPool::From(pool) : nullptr;
    if (pool && !ourPool)
        return Fail(D3DERR_INVALIDCALL, sourceName + ": the effect pool was not made by D3DXCreateEffectPool",
            errors);
    // Include handlers are refused outright, before any parsing.
    if (include)
        return Fail(D3DERR_INVALIDCALL, sourceName + ": include handlers are not supported", errors);
    Effect* made = nullptr;
    std::string message;
    // A bad_alloc anywhere in parsing or creation maps to E_OUTOFMEMORY with no error buffer,
    // unlike the other failures.
    try {
        EffectSource source;
        // Parse errors and creation errors both return D3DXERR_INVALIDDATA, with the text gathered
        // in message.
        if (!platform::d3dx9::ParseEffect(text, length, sourceName, &source, &message))
            return Fail(D3DXERR_INVALIDDATA, message, errors);
        made = Effect::Create(device, std::move(source), sourceName, defines, ourPool, &message);
    } catch (const std::bad_alloc&) {
        // The parsed text, the parameters' values and the programs all take memory.
        return E_OUTOFMEMORY;
    }
    if (!made)
        return Fail(D3DXERR_INVALIDDATA, message, errors);
    *effect = made;
    return D3D_OK;
}

// The profile a TM_SHADER_PROFILE entry gives for one kind ("ps" or "vs"): false when the
// variable says nothing about it; *profile null for "none".
bool ProfileSwitch(const char* kind, std::string* profile, bool* none)
{
    // The variable is a comma-separated list read left to right, each entry trimmed of spaces and
    // tabs, with blank entries skipped. "none" or "<kind>_none" asks for no profile, and any other
    // entry starting with "<kind>_" names one. Later entries override earlier ones: for ps,
    // "ps_2_0, ps_none" ends with *none true, and "ps_none,ps_1_4" ends with profile ps_1_4 and
    // *none false.
    const char* value = std::getenv("TM_SHADER_PROFILE");
    if (!value)
        return false;
    bool found = false;
    std::stringstream words(value);
    std::string word;
    while (std::getline(words, word, ',')) {
        const size_t start = word.find_first_not_of(" \t");
        const size_t end = word.find_last_not_of(" \t");
        if (start == std::string::npos)
            continue;
        word = word.substr(start, end - start + 1);
        if (word == "none" || word == std::string(kind) + "_none") {
            *none = true;
            found = true;
        } else if (word.compare(0, 3, std::string(kind) + "_") == 0) {
            *profile = word;
            *none = false;
            found = true;
        }
    }
    return found;
}

LPCSTR Profile(IDirect3DDevice9* device, const char* kind, DWORD version)
{
    // Profile names live as long as the program: one per text ever answered.
    static std::set<std::string>* names = new std::set<std::string>();
    if (!device)
        return nullptr;
    // The major version sits in bits 8 to 15 and the minor in bits 0 to 7. Any major of 3 or more
    // gives _3_0, major 2 gives _2_0 whatever the minor, version 1.4 gives ps_1_4, and major 0
    // leaves profile empty, which means no profile.
    const unsigned major = (version >> 8) & 0xFF;
    const unsigned minor = version & 0xFF;
    std::string profile;
    if (major >= 3)
        profile = std::string(kind) + "_3_0";
    else if (major == 2)
        profile = std::string(kind) + "_2_0";
    else if (major == 1)
        profile = std::string(kind) + "_1_" + std::to_string(minor);
    bool none = profile.empty();
    std::string lowered;
    bool lowerNone = false;
    // The comparison below is between strings: on a ps_3_0 device a switch of ps_2_0 or ps_1_4
    // applies, but one that sorts at or after ps_3_0 is dropped. A device with no profile cannot
    // gain one from the switch.
    if (ProfileSwitch(kind, &lowered, &lowerNone)) {
        // Only ever lower: a switch naming a higher profile than the device has is ignored.
        if (lowerNone)
            none = true;
        else if (!none && lowered < profile)
            profile = lowered;
    }
    if (none)
        return nullptr;
    // Inserting a text already in the set returns the stored copy, so repeat answers give the same
    // pointer; set nodes never move, so earlier pointers stay valid as more are added.
    return names->insert(profile).first->c_str();
}

} // namespace

HRESULT WINAPI D3DXCreateEffectPool(LPD3DXEFFECTPOOL* pool)
{
    if (!pool)
        return D3DERR_INVALIDCALL;
    *pool = new EffectPool();
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateEffect(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT length, const D3DXMACRO* defines,
    LPD3DXINCLUDE include, DWORD flags, LPD3DXEFFECTPOOL pool, LPD3DXEFFECT* effect, LPD3DXBUFFER* errors)
{
    // *errors is cleared first and *effect right after the argument check, so on later failures
    // both read null unless Fail has filled *errors.
    if (errors)
        *errors = nullptr;
    if (!device || !data || !effect)
        return D3DERR_INVALIDCALL;
    *effect = nullptr;
    // Effects made from memory carry the name "(memory)" in their messages.
    return CreateFromText(
        device, static_cast<const char*>(data), length, "(memory)", defines, include, pool, effect, errors);
}

HRESULT WINAPI D3DXCreateEffectFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR file, const D3DXMACRO* defines,
    LPD3DXINCLUDE include, DWORD flags, LPD3DXEFFECTPOOL pool, LPD3DXEFFECT* effect, LPD3DXBUFFER* errors)
{
    if (errors)
        *errors = nullptr;
    if (!device || !file || !effect)
        return D3DERR_INVALIDCALL;
    *effect = nullptr;
    std::string text;
    try {
        // The path is mapped through HostPath and the read is capped at kMaxEffectFileBytes. An
        // EFBIG errno is reported as the file being too large, and any other failure as the file
        // not opening.
        if (!platform::ReadRegularFile(platform::HostPath(file), kMaxEffectFileBytes, &text)) {
            if (errno == EFBIG)
                return Fail(
                    D3DXERR_INVALIDDATA, std::string(file) + ": not an effect file (too large)", errors);
            return Fail(D3DXERR_INVALIDDATA, std::string(file) + ": cannot open the effect file", errors);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The path as given, not the mapped one, becomes the source name in messages.
    return CreateFromText(device, text.data(), text.size(), file, defines, include, pool, effect, errors);
}

LPCSTR WINAPI D3DXGetPixelShaderProfile(LPDIRECT3DDEVICE9 device)
{
    D3DCAPS9 caps = {};
    // Without a device or its caps there is no profile. Profile also returns nullptr for a device
    // lacking that shader kind, or when the switch says none.
    if (!device || FAILED(device->GetDeviceCaps(&caps)))
        return nullptr;
    return Profile(device, "ps", caps.PixelShaderVersion);
}

LPCSTR WINAPI D3DXGetVertexShaderProfile(LPDIRECT3DDEVICE9 device)
{
    D3DCAPS9 caps = {};
    if (!device || FAILED(device->GetDeviceCaps(&caps)))
        return nullptr;
    return Profile(device, "vs", caps.VertexShaderVersion);
}
