/*
 * Both loaders first ask the shared cache for a texture still alive under the name. On a miss they
 * create it with D3DX, from a file or from a pack entry's bytes, and Keep wraps it and registers
 * it under the name exactly as asked. Later calls with that name then find it while any handle
 * holds it.
 */
#include "engine/render/TextureLoader.h"

#include "engine/io/ResourcePack.h"
#include "engine/render/TextureCache.h"

#include <d3dx9.h>
#include <windows.h>

std::string TextureSearchFolder;

bool TextureLoader::FindCached(const char* name, TextureHandle* out)
{
    const WeakHandle<TextureResource> cached = TextureCache::Instance().Find(name);
    if (!cached.IsValid())
        return false;
    *out = cached.Lock();
    return true;
}

TextureHandle TextureLoader::Keep(const char* name, IDirect3DTexture9* texture)
{
    // The handle takes the reference D3DX created; the cache stores only a weak entry, so the
    // returned handle is what keeps the texture alive.
    TextureHandle handle(new TextureResource(texture));
    TextureCache::Instance().Insert(name, handle);
    return handle;
}

TextureHandle TextureLoader::Load(const char* name, IDirect3DDevice9* device)
{
    TextureHandle handle;
    if (!name || FindCached(name, &handle))
        return handle;
    std::string path = name;
    if (!TextureSearchFolder.empty()) {
        const std::string inFolder = TextureSearchFolder + name;
        // The file is opened only to test that it exists in the search folder; it is closed at
        // once and D3DX reads it by path.
        if (FILE* file = fopen(inFolder.c_str(), "r")) {
            fclose(file);
            path = inFolder;
        }
    }
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileA(device, path.c_str(), &texture)))
        return handle;
    return Keep(name, texture);
}

TextureHandle PackTextureLoader::Load(const char* name, IDirect3DDevice9* device)
{
    TextureHandle handle;
    if (!name || FindCached(name, &handle) || !m_pack)
        return handle;
    const DataBlock* entry = m_pack->ReadEntry(name);
    if (!entry || !entry->data)
        return handle;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileInMemory(device, entry->data, UINT(entry->size), &texture)))
        return handle;
    return Keep(name, texture);
}
