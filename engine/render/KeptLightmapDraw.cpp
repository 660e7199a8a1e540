/*
 * Replays a kept lightmap draw. It checks the device, renderer and mesh, sets the draw's culling
 * and world placing, then runs the renderer's lightmap effect once over each kept subset.
 */
#include "engine/render/KeptLightmapDraw.h"

#include "engine/render/LightmapRenderer.h"
#include "engine/render/MeshWrapper.h"

bool DrawKeptLightmaps(IDirect3DDevice9* device, ID3DXEffect* scene, const KeptLightmapDraw& draw)
{
    if (!device || !draw.renderer || !draw.mesh || !draw.mesh->Mesh())
        return false;
    LightmapEffect& lightmaps = draw.renderer->Lightmaps();
    device->SetRenderState(D3DRS_CULLMODE, draw.cull);
    device->SetTransform(D3DTS_WORLD, &draw.world);
    if (scene)
        scene->SetMatrix("g_WorldMatrix", &draw.world);
    UINT count = 0;
    lightmaps.Begin(&count, 0, false);
    // Begin reports zero passes when the effect has no lightmaps, no targets or a failed start,
    // and then nothing is left to End, so the draw returns false without calling End.
    if (count == 0)
        return false;
    for (size_t subset : draw.subsets) {
        // A failed pass skips only that subset; the rest still draw.
        if (FAILED(lightmaps.BeginPass(0)))
            continue;
        draw.mesh->DrawSubset(subset, device, draw.placed.get());
        lightmaps.EndPass();
    }
    lightmaps.End();
    return true;
}
