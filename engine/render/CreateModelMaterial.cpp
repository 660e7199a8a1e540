#include "engine/render/CreateModelMaterial.h"

#include "engine/render/EffectMaterial.h"

ModelMaterialKind ChooseModelMaterialKind(const unsigned char* attributes)
{
    if (!attributes)
        return ModelMaterialKind::Effect;
    const bool layers = attributes[25] != 0;
    const bool lightmap = attributes[26] != 0;
    const bool blur = attributes[29] != 0;
    const bool twoSided = attributes[31] != 0;
    if (twoSided)
        return ModelMaterialKind::Effect;
    if (lightmap && layers)
        return blur ? ModelMaterialKind::MultiTextureOverLightmapRenderer
                    : ModelMaterialKind::MultiTextureOverFishLightmap;
    if (lightmap)
        return blur ? ModelMaterialKind::LightmapRenderer : ModelMaterialKind::FishLightmap;
    if (layers)
        return ModelMaterialKind::ShadowLayer;
    return ModelMaterialKind::Effect;
}

Material* CreateModelMaterial(IDirect3DDevice9* device, const unsigned char* attributes)
{
    // Placeholder: the layered pass and the lightmap materials come with the render passes; until
    // then every kind ChooseModelMaterialKind names is drawn with the effect material.
    (void)ChooseModelMaterialKind(attributes);
    Material* material = new EffectMaterial;
    material->DeviceCreated(device);
    IDirect3DSurface9* target = nullptr;
    if (device && SUCCEEDED(device->GetRenderTarget(0, &target)) && target) {
        D3DSURFACE_DESC desc;
        target->GetDesc(&desc);
        material->DeviceReset(device, &desc);
        target->Release();
    }
    return material;
}
