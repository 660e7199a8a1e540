/*
 * Turns an effect name into a file path for the current shader level and loads that file through
 * the EffectCache, so each file is created once; it also words any failure. Load and
 * LoadWithCachePool both hand ResolveFileName's path to LoadEffect. LoadEffect checks the cache,
 * creates and caches the effect on a miss, and otherwise builds FailureText. Load shows that text,
 * while LoadWithCachePool may hand it back instead. The shader-version helpers rank D3DX profile
 * names, and ApplyShaderVersions lowers the two levels from them.
 */
#include "engine/render/EffectManager.h"

#include "engine/io/PathStrings.h"
#include "engine/render/EffectCache.h"
#include "engine/render/ErrorReporter.h"
#include "platform/win32/HostPath.h"

#include <windows.h>

#include <boost/filesystem/operations.hpp>

#include <cstring>

namespace {

bool FileExists(const std::string& path)
{
    // Boost sees host paths: the Windows-style path is resolved the way the file calls do.
    boost::system::error_code error;
    return boost::filesystem::exists(platform::HostPath(path), error);
}

// The rank of a profile name among "<kind>_2_0", "<kind>_1_4" ... "<kind>_1_1".
int Rank(const char* profile, const char* kind)
{
    if (!profile)
        return 0;
    struct Step {
        const char* suffix;
        int rank;
    };
    static const Step kSteps[] = {{"_2_0", 20}, {"_1_4", 14}, {"_1_3", 13}, {"_1_2", 12}, {"_1_1", 11}};
    for (const Step& step : kSteps) {
        const std::string name = std::string(kind) + step.suffix;
        // Steps are tried from the highest down, and the first one not above the profile wins. For
        // "ps_1_4", "ps_2_0" compares above it and "ps_1_4" is equal, giving 14.
        if (_stricmp(profile, name.c_str()) >= 0)
            return step.rank;
    }
    return 0;
}

int Lowered(int level, int version)
{
    if (version >= 20)
        return level;
    // Example: level 2 with version 14 gives the smaller of 1 and 2, which is 1. Version 0 gives
    // 0, and a level already at 0 stays 0.
    const int wanted = version >= 11 ? 1 : 0;
    return wanted < level ? wanted : level;
}

} // namespace

EffectManager& EffectManager::Instance()
{
    static EffectManager manager;
    return manager;
}

std::string EffectManager::ResolveFileName(const char* name) const
{
    std::string path;
    if (EffectLevel == 0) {
        path = RemoveExtension(name) + "_0.fxo";
    } else if (EffectLevel == 1) {
        path = RemoveExtension(name) + "_1.fxo";
    } else {
        path = name ? name : "";
        ReplaceExtension(path, "fxo");
    }
    // The path as formed is tried first. Only then is its bare file name looked for in
    // shaderFolder, and "" means neither file exists.
    if (FileExists(path))
        return path;
    const std::string inShaderFolder = shaderFolder + FindFileName(path.c_str()).ToString();
    if (FileExists(inShaderFolder))
        return inShaderFolder;
    return std::string();
}

namespace {

// The load itself: the effect, or null with the failure's text.
ID3DXEffect* LoadEffect(IDirect3DDevice9* device, const std::string& path, const char* name,
    const D3DXMACRO* defines, DWORD flags, ID3DXEffectPool* pool, ID3DXBuffer** errors, std::string* failure)
{
    if (ID3DXEffect* cached = EffectCache::Instance().Find(path)) {
        // The cache keeps its own reference, so a hit adds one for the caller.
        cached->AddRef();
        return cached;
    }
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* reasons = nullptr;
    // Compiler messages go to the caller's buffer when one is asked for, else to a local buffer
    // that is released below.
    ID3DXBuffer** wanted = errors ? errors : &reasons;
    if (!path.empty()
        && SUCCEEDED(D3DXCreateEffectFromFileA(
            device, path.c_str(), defines, nullptr, flags, pool, &effect, wanted))) {
        // Insert takes a second reference, which leaves the creation reference with the caller.
        EffectCache::Instance().Insert(path, effect);
        return effect;
    }
    *failure = EffectManager::FailureText(name, path, *wanted);
    if (reasons)
        reasons->Release();
    return nullptr;
}

} // namespace

std::string EffectManager::FailureText(const char* name, const std::string& path, ID3DXBuffer* errors)
{
    if (path.empty())
        return std::string("Load Effect Error! ") + (name ? name : "") + " not exist !\n";
    std::string reason;
    // strnlen bounds the text by the buffer size, so a buffer without a terminator is not read
    // past its end.
    if (errors && errors->GetBufferPointer())
        reason.assign(static_cast<const char*>(errors->GetBufferPointer()),
            strnlen(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize()));
    reason = reason.substr(0, reason.find('\n'));
    if (reason.empty())
        reason = "the effect did not load";
    // Example: path "a.fxo" with reason "a.fxo(3): error" keeps the reason as it is, while reason
    // "syntax error" becomes "a.fxo: syntax error".
    if (reason.compare(0, path.size(), path) != 0)
        reason = path + ": " + reason;
    return "Load Effect Error! " + reason + "\n";
}

ID3DXEffect* EffectManager::Load(IDirect3DDevice9* device, const char* name, const D3DXMACRO* defines,
    DWORD flags, ID3DXEffectPool* pool, ID3DXBuffer** errors)
{
    std::string failure;
    ID3DXEffect* effect
        = LoadEffect(device, ResolveFileName(name), name, defines, flags, pool, errors, &failure);
    if (!effect)
        ErrorReporter::Instance().Show(failure.c_str());
    return effect;
}

ID3DXEffect* EffectManager::LoadWithCachePool(
    IDirect3DDevice9* device, const char* name, std::string* failure)
{
    if (!failure)
        return Load(device, name, nullptr, 0, EffectCache::Instance().Pool(), nullptr);
    return LoadEffect(
        device, ResolveFileName(name), name, nullptr, 0, EffectCache::Instance().Pool(), nullptr, failure);
}

void EffectManager::ApplyShaderVersions(int pixelShaderVersion, int vertexShaderVersion)
{
    EffectLevel = Lowered(EffectLevel, pixelShaderVersion);
    vertexShaderLevel = Lowered(vertexShaderLevel, vertexShaderVersion);
}

int PixelShaderVersion(IDirect3DDevice9* device)
{
    return Rank(D3DXGetPixelShaderProfile(device), "ps");
}

int VertexShaderVersion(IDirect3DDevice9* device)
{
    return Rank(D3DXGetVertexShaderProfile(device), "vs");
}
