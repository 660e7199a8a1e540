/*
 * Owns one Direct3D texture reference and releases it on destruction unless null.
 */
#include "engine/render/TextureResource.h"

TextureResource::TextureResource(IDirect3DTexture9* texture) : m_texture(texture) { }

TextureResource::~TextureResource()
{
    if (m_texture)
        m_texture->Release();
}
