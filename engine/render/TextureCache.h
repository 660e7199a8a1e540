#pragma once
// Every texture of the 3D scene loaded so far, by the exact name it was asked for, without keeping
// any of them alive: a name whose texture still lives gives that texture again, a name whose
// texture died is loaded anew. Shared by all texture loaders, so two packs holding different
// pictures under one name share the first one loaded while it lives.
//
// The cache hears the device events (the world registers it with the device event hub): when the
// device is destroyed every entry is dropped; textures still held by handles stay valid objects
// until their last handle goes.

#include "engine/math/WeakHandle.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/TextureResource.h"

#include <d3d9.h>

#include <map>
#include <string>

class TextureCache : public DeviceResource {
public:
    static TextureCache& Instance();

    TextureCache() = default;
    ~TextureCache() override = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A copy of the weak handle stored under name (case-sensitive), or an empty one.
    WeakHandle<TextureResource> Find(const std::string& name) const;
    // Watches handle's resource under name, replacing any older entry. The handle passed in is a
    // copy of the caller's and is released here.
    void Insert(const std::string& name, TextureHandle handle);

    // Device events.
    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

private:
    std::map<std::string, WeakHandle<TextureResource>> m_entries;
};
