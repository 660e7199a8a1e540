/*
 * A function-local static is the single shared cache. Lookups return copies of the stored weak
 * handles, and only device destruction drops entries, since the other three device events do
 * nothing.
 */
#include "engine/render/TextureCache.h"

TextureCache& TextureCache::Instance()
{
    static TextureCache cache;
    return cache;
}

WeakHandle<TextureResource> TextureCache::Find(const std::string& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? WeakHandle<TextureResource>() : found->second;
}

void TextureCache::Insert(const std::string& name, TextureHandle handle)
{
    m_entries[name] = handle;
    handle.Release();
}

HRESULT TextureCache::DeviceCreated(IDirect3DDevice9*)
{
    return S_OK;
}

HRESULT TextureCache::DeviceDestroyed()
{
    m_entries.clear();
    return S_OK;
}

HRESULT TextureCache::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    return S_OK;
}

HRESULT TextureCache::DeviceLost()
{
    return S_OK;
}
