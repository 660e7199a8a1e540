#pragma once
// A texture of the 3D scene and the handles that share it. The texture lives while some
// TextureHandle holds its resource; the texture cache only watches it.

#include "engine/math/StrongHandle.h"

#include <d3d9.h>

class TextureResource {
public:
    // Takes over the caller's reference to texture (null is allowed).
    explicit TextureResource(IDirect3DTexture9* texture);
    // Releases the texture.
    virtual ~TextureResource();
    TextureResource(const TextureResource&) = delete;
    TextureResource& operator=(const TextureResource&) = delete;

    IDirect3DTexture9* Texture() const { return m_texture; }

private:
    IDirect3DTexture9* m_texture;
};

// A shared owner of a TextureResource. An empty handle still has a count block of its own {1, 1}.
class TextureHandle : public StrongHandle<TextureResource> {
public:
    TextureHandle() = default;
    // Owns a new resource.
    explicit TextureHandle(TextureResource* resource) : StrongHandle(resource) { }
    TextureHandle(const StrongHandle<TextureResource>& other) : StrongHandle(other) { }
    virtual ~TextureHandle() = default;
    TextureHandle(const TextureHandle&) = default;
    TextureHandle& operator=(const TextureHandle&) = default;

    // The resource's texture without a reference added; null for an empty handle.
    IDirect3DTexture9* GetTexture() const { return Get() ? Get()->Texture() : nullptr; }
    // Lets go of the resource (deleting it when this was its last owner); the handle becomes empty.
    void Release() { Reset(); }
    void Assign(const TextureHandle& other) { StrongHandle::Assign(other); }
};
