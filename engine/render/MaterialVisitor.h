#pragma once
// Visits a material by kind (each kind's Accept calls its own slot with itself).

class EffectMaterial;
class MultiTexturePass;
class LightmapRenderer;
class FishLightmapPass;

class MaterialVisitor {
public:
    virtual void VisitEffectMaterial(EffectMaterial& material) = 0;
    virtual void VisitMultiTexturePass(MultiTexturePass& material) = 0;
    virtual void VisitLightmapRenderer(LightmapRenderer& material) = 0;
    virtual void VisitFishLightmapPass(FishLightmapPass& material) = 0;

protected:
    ~MaterialVisitor() = default;
};
