/*
 * Picks a material kind for a fish model from four flag bytes of its attribute record and builds
 * it. Lightmapped kinds take their light parameters from the same record, and layered lightmapped
 * kinds wrap the lightmap material in a MultiTexturePass. CreateModelMaterial then calls
 * DeviceCreated on the new material and, when render target 0 can be read, DeviceReset with that
 * target's description.
 */
#include "engine/render/CreateModelMaterial.h"

#include "engine/render/EffectManager.h"
#include "engine/render/EffectMaterial.h"
#include "engine/render/FishLightmapPass.h"
#include "engine/render/LightParameters.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MultiTexturePass.h"
#include "engine/render/ShadowLayerPass.h"

namespace {

Material* MakeLightmapRenderer(const unsigned char* attributes, bool standalone)
{
    auto* renderer = new LightmapRenderer;
    // Standalone is passed as false when the renderer sits under a MultiTexturePass and as true
    // when it is the whole material.
    renderer->SetStandalone(standalone);
    renderer->SetBlur(true);
    renderer->SetLightParameters(LightParameters::FromAttributes(attributes));
    return renderer;
}

Material* MakeFishLightmap(const unsigned char* attributes, bool alphaBlend, bool falloff)
{
    auto* pass = new FishLightmapPass;
    // The wrapped case passes alphaBlend false and falloff true; the bare FishLightmap passes true
    // and false.
    pass->SetAlphaBlend(alphaBlend);
    pass->SetFalloff(falloff);
    pass->SetLightParameters(LightParameters::FromAttributes(attributes));
    return pass;
}

Material* MakeMaterial(ModelMaterialKind kind, const unsigned char* attributes)
{
    switch (kind) {
    case ModelMaterialKind::MultiTextureOverLightmapRenderer:
        return new MultiTexturePass(StrongHandle<Material>(MakeLightmapRenderer(attributes, false)));
    case ModelMaterialKind::MultiTextureOverFishLightmap:
        return new MultiTexturePass(StrongHandle<Material>(MakeFishLightmap(attributes, false, true)));
    case ModelMaterialKind::LightmapRenderer:
        return MakeLightmapRenderer(attributes, true);
    case ModelMaterialKind::FishLightmap:
        return MakeFishLightmap(attributes, true, false);
    case ModelMaterialKind::ShadowLayer:
        return new ShadowLayerPass;
    // Effect falls out of the switch, and so does any value outside the enum; both give an
    // EffectMaterial.
    case ModelMaterialKind::Effect:
        break;
    }
    return new EffectMaterial;
}

} // namespace

ModelMaterialKind ChooseModelMaterialKind(const unsigned char* attributes)
{
    if (!attributes)
        return ModelMaterialKind::Effect;
    const bool layers = attributes[25] != 0;
    const bool lightmap = attributes[26] != 0;
    const bool blur = attributes[29] != 0;
    const bool twoSided = attributes[31] != 0;
    // Two-sided overrides every other flag. As a worked case, bytes 25 = 1, 26 = 1, 29 = 0 and 31
    // = 0 give MultiTextureOverFishLightmap.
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
    // Without vertex shaders the mesh node draws with the fixed-function pipeline, which only the
    // effect material's texture can serve: any other kind would leave the fish undrawn.
    const ModelMaterialKind kind = EffectManager::Instance().vertexShaderLevel == 0
        ? ModelMaterialKind::Effect
        : ChooseModelMaterialKind(attributes);
    Material* material = MakeMaterial(kind, attributes);
    // DeviceCreated is called even when device is null; DeviceReset is called only once a render
    // target has been obtained.
    material->DeviceCreated(device);
    IDirect3DSurface9* target = nullptr;
    if (device && SUCCEEDED(device->GetRenderTarget(0, &target)) && target) {
        D3DSURFACE_DESC desc;
        target->GetDesc(&desc);
        material->DeviceReset(device, &desc);
        // GetRenderTarget added a reference, which is released once the description has been
        // passed on.
        target->Release();
    }
    return material;
}
