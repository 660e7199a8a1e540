#pragma once
// Loading the 3D scene's textures by name, through the shared texture cache: the disk loader for
// loose files, the pack loader for the entries of one resource pack. Both give an empty handle when
// the texture cannot be had, and neither reports anything.

#include "engine/render/TextureResource.h"

#include <d3d9.h>

#include <string>

class ResourcePack;

// The folder (ending in "\") of the loose model being loaded; its textures are looked for there
// first. Empty at start.
extern std::string TextureSearchFolder;

// The disk loader.
class TextureLoader {
public:
    TextureLoader() = default;
    virtual ~TextureLoader() = default;
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // The cached texture while it lives; otherwise the file TextureSearchFolder + name when that
    // opens, else name itself, cached under name.
    virtual TextureHandle Load(const char* name, IDirect3DDevice9* device);

protected:
    // A strong handle to the texture cached under name while it lives.
    static bool FindCached(const char* name, TextureHandle* out);
    // Wraps texture (taking over its reference) and caches it under name.
    static TextureHandle Keep(const char* name, IDirect3DTexture9* texture);
};

// The loader over one resource pack (not owned).
class PackTextureLoader : public TextureLoader {
public:
    explicit PackTextureLoader(ResourcePack* pack) : m_pack(pack) { }

    // The cached texture while it lives; otherwise the pack entry name, cached under name.
    TextureHandle Load(const char* name, IDirect3DDevice9* device) override;

private:
    ResourcePack* m_pack;
};
