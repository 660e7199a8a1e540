#include "platform/d3dx9/font/DrawStateGuard.h"

namespace platform::d3dx9 {

namespace {

enum Kind : DWORD { Render, Stage, Sampler };

struct Setting {
    Kind kind;
    DWORD stage;
    DWORD type;
    DWORD value;
};

// Text over whatever was drawn: blended by its alpha, no depth or stencil test, both faces, the
// texture's coverage times the diffuse colour, sampled texel for pixel.
const Setting kSettings[] = {
    {Render, 0, D3DRS_ALPHABLENDENABLE, TRUE},
    {Render, 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {Render, 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {Render, 0, D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {Render, 0, D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {Render, 0, D3DRS_ALPHATESTENABLE, FALSE},
    {Render, 0, D3DRS_ZENABLE, D3DZB_FALSE},
    {Render, 0, D3DRS_ZWRITEENABLE, FALSE},
    {Render, 0, D3DRS_STENCILENABLE, FALSE},
    {Render, 0, D3DRS_CULLMODE, D3DCULL_NONE},
    {Render, 0, D3DRS_FILLMODE, D3DFILL_SOLID},
    {Render, 0, D3DRS_FOGENABLE, FALSE},
    {Render, 0, D3DRS_COLORWRITEENABLE,
        D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE
            | D3DCOLORWRITEENABLE_ALPHA},
    {Stage, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {Stage, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {Stage, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {Stage, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {Stage, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {Stage, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {Stage, 0, D3DTSS_TEXCOORDINDEX, 0},
    {Stage, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {Stage, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {Stage, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {Sampler, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {Sampler, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
};

// Sampler 0's mip filter and addressing need no change: the quads map texels to pixels one to one
// and never sample outside their texture.

} // namespace

DrawStateGuard::DrawStateGuard(IDirect3DDevice9* device, DWORD fvf) : m_device(device)
{
    static_assert(sizeof(kSettings) / sizeof(kSettings[0]) == kStates, "one saved slot per setting");
    // Only what differs is changed, and only that is put back.
    for (const Setting& s : kSettings) {
        DWORD value = 0;
        HRESULT hr = E_FAIL;
        if (s.kind == Render)
            hr = device->GetRenderState(D3DRENDERSTATETYPE(s.type), &value);
        else if (s.kind == Stage)
            hr = device->GetTextureStageState(s.stage, D3DTEXTURESTAGESTATETYPE(s.type), &value);
        else
            hr = device->GetSamplerState(s.stage, D3DSAMPLERSTATETYPE(s.type), &value);
        if (FAILED(hr) || value == s.value)
            continue;
        m_saved[m_count++] = {s.kind, s.stage, s.type, value};
        Apply(s.kind, s.stage, s.type, s.value);
    }
    // The declaration stands for the vertex format too: an FVF set with SetFVF has its own.
    device->GetTexture(0, &m_texture);
    device->GetVertexDeclaration(&m_declaration);
    device->GetStreamSource(0, &m_stream, &m_streamOffset, &m_streamStride);
    device->SetFVF(fvf);
}

DrawStateGuard::~DrawStateGuard()
{
    for (int i = m_count - 1; i >= 0; --i)
        Apply(m_saved[i].kind, m_saved[i].stage, m_saved[i].type, m_saved[i].value);
    m_device->SetTexture(0, m_texture);
    m_device->SetVertexDeclaration(m_declaration);
    m_device->SetStreamSource(0, m_stream, m_streamOffset, m_streamStride);
    if (m_texture)
        m_texture->Release();
    if (m_declaration)
        m_declaration->Release();
    if (m_stream)
        m_stream->Release();
}

void DrawStateGuard::Apply(DWORD kind, DWORD stage, DWORD type, DWORD value)
{
    if (kind == Render)
        m_device->SetRenderState(D3DRENDERSTATETYPE(type), value);
    else if (kind == Stage)
        m_device->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), value);
    else
        m_device->SetSamplerState(stage, D3DSAMPLERSTATETYPE(type), value);
}

} // namespace platform::d3dx9
