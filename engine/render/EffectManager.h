#pragma once
// Chooses and loads effect files. The file for a name depends on the pixel shader level: level 2
// takes "<name>.fxo", level 1 "<name without extension>_1.fxo", level 0 "..._0.fxo". A file is
// looked for relative to the current (install) folder, then in the shader folder by its file name
// alone. Loaded effects are shared through the EffectCache by resolved path.

#include <d3dx9.h>

#include <string>

class EffectManager {
public:
    // The program's record, made on first use.
    static EffectManager& Instance();

    // The folder tried second (".\Shader\", set by the world); empty until set.
    std::string shaderFolder;
    // The pixel shader level (0..2) that chooses the file variant.
    int EffectLevel = 2;
    // The vertex shader level (0..2): level 0 draws skinned models with fixed-function skinning.
    int vertexShaderLevel = 2;

    // The path of the file to load for name at the current level, or "" when no such file exists.
    std::string ResolveFileName(const char* name) const;

    // The effect for name (one reference for the caller): the cached one when its file was loaded
    // before, else the file loaded into pool and cached. On failure shows FailureText and returns
    // null.
    ID3DXEffect* Load(IDirect3DDevice9* device, const char* name, const D3DXMACRO* defines, DWORD flags,
        ID3DXEffectPool* pool, ID3DXBuffer** errors);
    // Load with the cache's pool, no defines, flags 0. With failure given, a failure is not shown
    // but its text comes back there, for the caller to show with its own.
    ID3DXEffect* LoadWithCachePool(
        IDirect3DDevice9* device, const char* name, std::string* failure = nullptr);

    // What a failed load says: "Load Effect Error! <name> not exist !" when no file was found;
    // for a file that exists but did not load, its path and the loader's reason, the first line
    // of errors ("Load Effect Error! <path>: <reason>", the path said once).
    static std::string FailureText(const char* name, const std::string& path, ID3DXBuffer* errors);

    // Lowers the levels from the device's shader versions (PixelShaderVersion, VertexShaderVersion):
    // a version below 20 gives level 1 when it is at least 11, else 0. Levels are never raised.
    void ApplyShaderVersions(int pixelShaderVersion, int vertexShaderVersion);
};

// The device's shader support from the profile names D3DX gives for it, compared without regard
// to case: 20 when not below "ps_2_0" ("vs_2_0"), 14, 13, 12 or 11 when not below "ps_1_4",
// "ps_1_3", "ps_1_2" or "ps_1_1" ("vs_1_4" ...), else (or without a profile) 0.
int PixelShaderVersion(IDirect3DDevice9* device);
int VertexShaderVersion(IDirect3DDevice9* device);
