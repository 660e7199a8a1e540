/*
 * Drives one fish material through two effects: a base effect drawn into the frame as pass 0, and
 * a LightmapEffect drawn into the half-size lightmap images as the later passes. It switches
 * between them inside one Begin/End bracket, ending one effect before the other begins.
 * SetObjectBounds, and optionally SetPixelScreenRect, must come before Begin, which consumes the
 * new-draw flag they set. End hands the fish's rectangles and pulsing light to the shared
 * GlowBatch. Whether the lightmap draw happens here or is kept by a deferred batch is decided when
 * the passes switch and remembered in m_kept until End.
 */
#include "engine/render/LightmapRenderer.h"

#include "engine/io/SceneClock.h"
#include "engine/math/BoundingBox.h"
#include "engine/render/LayerTextureNames.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MaterialVisitor.h"
#include "engine/render/TangentFrame.h"
#include "engine/render/TextureLoader.h"

#include <algorithm>
#include <iterator>

LightmapRenderer::LightmapRenderer()
    : m_base("BasicHLSL1.fx"), m_pulsePhase(RandomPhase()), m_shiftPhase(RandomPhase())
{
    // Its lightmaps may be drawn ahead of its first draw.
    m_lightmap.SetShiftPhase(m_shiftPhase);
}

LightmapRenderer::~LightmapRenderer() = default;

HRESULT LightmapRenderer::DeviceCreated(IDirect3DDevice9* device)
{
    // The device is kept for Begin's render states and for projecting bounds; with no device Begin
    // returns E_FAIL.
    m_device = device;
    m_lightmap.SetDevice(device);
    return S_OK;
}

HRESULT LightmapRenderer::DeviceDestroyed()
{
    m_lightmap.ForgetSize();
    return S_OK;
}

HRESULT LightmapRenderer::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    // The lightmap effect is reset even with a null description; the stored width and height then
    // keep their previous values.
    m_lightmap.DeviceReset(device, backBuffer);
    if (backBuffer) {
        m_width = backBuffer->Width;
        m_height = backBuffer->Height;
    }
    return S_OK;
}

HRESULT LightmapRenderer::DeviceLost()
{
    m_lightmap.ForgetSize();
    return S_OK;
}

void LightmapRenderer::SetLightParameters(const LightParameters& light)
{
    m_light = light;
    m_lightmap.SetShiftSpeed(light.shiftSpeed);
}

HRESULT LightmapRenderer::InitFromMaterial(
    IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader)
{
    const std::string& name = record.textureName;
    const std::string bump = LayerTextureNames::Bump(name);
    // An empty name gives an empty handle without calling the loader.
    m_diffuse = name.empty() ? TextureHandle() : loader.Load(name.c_str(), device);
    // When the bump name is empty or its texture does not load, m_bump holds no texture, so
    // PrepareMesh adds no tangents and Begin picks a Diffuse technique.
    m_bump = bump.empty() ? TextureHandle() : loader.Load(bump.c_str(), device);
    m_lightmap.SetDiffuse(m_diffuse);
    // Lightmaps are looked up only for names containing "-d.". Each of the three that loads sets
    // its own bit: i = 1, 2, 3 give bits 1, 2, 4, so a fish with only the first and third gets
    // bits 1 and 4.
    if (name.find("-d.") != std::string::npos) {
        for (int i = 1; i <= 3; ++i) {
            const TextureHandle lightmap = loader.Load(LayerTextureNames::Lightmap(name, i).c_str(), device);
            if (lightmap.GetTexture())
                m_lightmap.SetLightmap(1 << (i - 1), lightmap);
        }
    }
    // Two passes are recorded whatever loaded; Begin lowers the reported count to one when the
    // lightmap effect has no pass.
    m_passCount = 2;
    return S_OK;
}

HRESULT LightmapRenderer::PrepareMesh(ID3DXMesh*& mesh)
{
    // The base draw's "RenderBump" reads binormals and tangents: without them its normals are
    // undefined.
    return m_bump.GetTexture() ? AddTangentFrame(mesh) : S_OK;
}

bool LightmapRenderer::SetObjectBounds(const BoundingBox& box, const Matrix4& world)
{
    m_screenRect = ProjectBoxToScreen(m_device, box, world);
    // The blurred glow stays clear of what lies nearer than the fish; moving parts (fins, mouth)
    // may reach a little outside the box, which only something well in front of it hides.
    if (!box.IsEmpty()) {
        // The near depth comes from a box grown to 1.5 times the half extents about the same
        // centre: a box from (0,0,0) to (2,2,2) becomes (-0.5,-0.5,-0.5) to (2.5,2.5,2.5). The
        // rectangle's sides stay those of the true box, and an empty box keeps its own near depth.
        const Vector3 centre = box.Centre();
        const Vector3 reach = box.HalfExtents() * 1.5f;
        m_screenRect.nearZ
            = ProjectBoxToScreen(m_device, BoundingBox(centre - reach, centre + reach), world).nearZ;
    }
    m_objectRect = PixelRect::FromScreenRect(m_lightmap.HalfWidth(), m_lightmap.HalfHeight(), m_screenRect);
    // The sharp rectangles restart as the whole object rectangle, so a SetPixelScreenRect from an
    // earlier draw never narrows this one.
    m_pixelScreenRect = m_screenRect;
    m_pixelRect = m_objectRect;
    // Begin consumes this flag, so later layers of the same draw see m_firstLayer false.
    m_newDraw = true;
    return true;
}

void LightmapRenderer::SetPixelScreenRect(const ScreenRect& rect)
{
    // Both rectangles hold every pixel of the fish, so their overlap does too.
    ScreenRect& inside = m_pixelScreenRect;
    // Each call starts again from the whole object rectangle, so successive calls do not narrow
    // one another.
    inside = m_screenRect;
    inside.minX = std::max(inside.minX, rect.minX);
    inside.minY = std::max(inside.minY, rect.minY);
    // Taking the max against the new minimum keeps an empty overlap at zero width instead of
    // inverted: screen x 10..50 with rect x 60..80 gives minX 60 and maxX max(60, 50) = 60.
    inside.maxX = std::max(inside.minX, std::min(inside.maxX, rect.maxX));
    inside.maxY = std::max(inside.minY, std::min(inside.maxY, rect.maxY));
    m_pixelRect = PixelRect::FromScreenRect(m_lightmap.HalfWidth(), m_lightmap.HalfHeight(), inside);
}

HRESULT LightmapRenderer::Begin(UINT* passes, DWORD flags)
{
    // Zeroed first so that every failure reports no passes.
    if (passes)
        *passes = 0;
    ID3DXEffect* base = m_base.Effect();
    if (!base || !m_device)
        return E_FAIL;
    m_lightmap.SetShiftPhase(m_shiftPhase);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    if (IDirect3DTexture9* bump = m_bump.GetTexture()) {
        // The four techniques cover normal map or not, times one layer or all layers at once; the
        // layered ones are used only after FillLayersAtOnce validated both.
        base->SetTechnique(m_layersAtOnce ? "RenderBumpLayers" : "RenderBump");
        base->SetTexture("normalMap", bump);
    } else {
        base->SetTechnique(m_layersAtOnce ? "RenderDiffuseLayers" : "RenderDiffuse");
    }
    base->SetTexture("diffuseTexture", m_diffuse.GetTexture());
    // Standalone draws blend by source alpha over what is already there; inside a multi-texture
    // pass blending is off.
    if (m_standalone) {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    UINT count = 0;
    // The flags go to the base effect only; its pass count is ignored, since the material reports
    // its own.
    const HRESULT result = base->Begin(&count, flags);
    if (FAILED(result))
        return result;
    m_baseRunning = true;
    m_lightmapsDrawn = false;
    m_kept = false;
    m_firstLayer = m_newDraw;
    m_newDraw = false;
    m_phase = 0;
    // Pass 1 draws the lightmaps: a fish without any has only the base pass.
    const UINT total = m_lightmap.PassCount() > 0 ? m_passCount : (m_passCount > 0 ? 1 : 0);
    if (passes)
        *passes = total;
    return S_OK;
}

HRESULT LightmapRenderer::BeginPass(UINT pass)
{
    ID3DXEffect* base = m_base.Effect();
    if (!base)
        return E_FAIL;
    if (pass == 0) {
        // Back from the lightmap images to the frame.
        if (m_phase != 0) {
            if (!m_kept)
                m_lightmap.End();
            m_phase = 0;
        }
        if (!m_baseRunning) {
            UINT count = 0;
            if (FAILED(base->Begin(&count, 0)))
                return E_FAIL;
            m_baseRunning = true;
        }
        return base->BeginPass(0);
    }
    // Inside layers the lightmaps are drawn in the draw's first layer only.
    if (!m_standalone && !m_firstLayer)
        return E_FAIL;
    // Only the switch from the base draw sets up the lightmap draw; a later lightmap pass goes
    // straight to BeginPass.
    if (m_phase == 0) {
        if (m_baseRunning) {
            // The base effect is ended before the lightmap effect begins.
            base->End();
            m_baseRunning = false;
        }
        GlowBatch& glow = GlowBatch::Instance();
        // Read at each switch from the base draw; the answer holds for EndPass and End until the
        // next switch.
        m_kept = glow.Deferred();
        if (m_kept) {
            // The batch draws it with the other fish's lightmaps at its flush.
            if (!m_lightmap.CanDraw())
                return E_FAIL;
            glow.BeginDraw(m_device, *this);
        } else {
            UINT count = 0;
            // The images are cleared for the first fish of a batch; the others draw where nothing
            // is.
            m_lightmap.Begin(&count, 0, !m_lightmapsDrawn && glow.Empty() && !glow.BlurPending());
            // A lightmap effect that begins with no pass fails this pass.
            if (count == 0)
                return E_FAIL;
        }
        // Set in both branches, so End hands over the glow whether the lightmaps were drawn here
        // or kept.
        m_lightmapsDrawn = true;
    }
    m_phase = pass;
    // Lightmap pass numbers are one below the material's: pass 1 is the lightmap effect's pass 0.
    return m_kept ? S_FALSE : m_lightmap.BeginPass(pass - 1);
}

HRESULT LightmapRenderer::EndPass()
{
    // During a lightmap pass the lightmap effect ends it, or nothing does when the batch kept the
    // draw.
    if (m_phase != 0)
        return m_kept ? S_OK : m_lightmap.EndPass();
    ID3DXEffect* base = m_base.Effect();
    return base ? base->EndPass() : E_FAIL;
}

HRESULT LightmapRenderer::End()
{
    // One effect at most is ended: the lightmap effect if a lightmap pass ran last, otherwise the
    // base effect if it is running.
    if (m_phase != 0) {
        if (!m_kept)
            m_lightmap.End();
        m_phase = 0;
    } else if (m_baseRunning) {
        if (ID3DXEffect* base = m_base.Effect())
            base->End();
    }
    m_baseRunning = false;
    // Without a lightmap drawn this time the shared images hold nothing of this fish.
    if (m_lightmapsDrawn)
        GlowBatch::Instance().Add(Glow(), !m_kept);
    m_lightmapsDrawn = false;
    return S_OK;
}

TargetQuad LightmapRenderer::CompositeQuad() const
{
    // The object rectangle serves as both source and destination, scaled by 2, the ratio of the
    // frame to the half-size images.
    TargetQuad quad = TargetQuad::FromPixelRects(m_objectRect, m_objectRect);
    quad.Scale(2.0f);
    return quad;
}

GlowBatch::Entry LightmapRenderer::Glow() const
{
    GlowBatch::Entry glow;
    glow.screen = m_screenRect;
    glow.rect = m_objectRect;
    glow.sharpScreen = m_pixelScreenRect;
    glow.sharpRect = m_pixelRect;
    // The pulse is sampled at this call's scene time with the fish's own random phase, so fish
    // pulse out of step. With pulse 0.5 and base 1 the weights are {0.15, 0.3, 1.0, 2.0}.
    const float pulse = m_light.Pulse(SceneClock::Instance().GetTime(), m_pulsePhase);
    const float light[4] = {pulse * 0.3f, m_light.base * 0.3f, pulse * 2.0f, m_light.base * 2.0f};
    std::copy(std::begin(light), std::end(light), glow.light);
    glow.blur = m_blur;
    glow.sharpA = m_lightmap.TargetA() != nullptr;
    glow.sharpB = m_lightmap.TargetB() != nullptr;
    return glow;
}

bool LightmapRenderer::FillLayersAtOnce(bool atOnce)
{
    ID3DXEffect* base = m_base.Effect();
    // A standalone material, a missing base effect or either layered technique failing validation
    // leaves this false, and asking with false always clears it. Begin reads it when choosing the
    // technique, so a change takes effect from the next Begin.
    m_layersAtOnce = atOnce && !m_standalone && base && SUCCEEDED(base->ValidateTechnique("RenderBumpLayers"))
        && SUCCEEDED(base->ValidateTechnique("RenderDiffuseLayers"));
    return m_layersAtOnce;
}

void LightmapRenderer::Accept(MaterialVisitor& visitor)
{
    visitor.VisitLightmapRenderer(*this);
}
