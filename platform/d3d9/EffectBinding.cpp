/*
 * Gives the effect runtime its access to a device's GL context. Each GL call here first passes
 * MakeDeviceCurrent, which turns away devices that are not the layer's, are lost or have no
 * backend. AttributeLocation and the two preludes fix the attribute slots and GLSL helpers that
 * the runtime's shaders are written against.
 */
#include "platform/d3d9/EffectBinding.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3d9/backend/RenderBackend.h"
#include "platform/d3d9/gl/GlProgram.h"

namespace platform::d3d9 {

bool MakeDeviceCurrent(IDirect3DDevice9* device)
{
    Device9* ours = Device9::From(device);
    if (!ours || ours->IsLost() || !ours->Backend())
        return false;
    return ours->Backend()->MakeCurrent();
}

void BindProgram(IDirect3DDevice9* device, ProgramBinding* binding)
{
    if (Device9* ours = Device9::From(device))
        ours->SetProgram(binding);
}

unsigned CompileProgram(IDirect3DDevice9* device, const char* vertex, const char* fragment, std::string* log)
{
    if (!MakeDeviceCurrent(device))
        return 0;
    // Compiling is what the driver needs its reserve for.
    if (Device9::From(device)->ShortOfRoom()) {
        if (log)
            *log = "too little memory is left for the renderer to compile the program";
        return 0;
    }
    return LinkProgram(vertex, fragment, log);
}

bool HasFramebufferFetch(IDirect3DDevice9* device)
{
    if (!MakeDeviceCurrent(device))
        return false;
    const RendererInfo* renderer = QueryRenderer();
    // All three must hold: a RendererInfo exists, it reports framebuffer fetch, and
    // FramebufferFetchAllowed agrees. A null RendererInfo answers false.
    return renderer && renderer->framebufferFetch && FramebufferFetchAllowed();
}

void DeleteProgram(IDirect3DDevice9* device, unsigned program)
{
    // Program 0 is skipped, and a lost device gets no GL call at all.
    if (program && MakeDeviceCurrent(device))
        glDeleteProgram(program);
}

int AttributeLocation(BYTE usage, BYTE usageIndex)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        return usageIndex == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL:
        return usageIndex == 0 ? 3 : -1;
    case D3DDECLUSAGE_COLOR:
        // The two colours and eight texture coordinates fill consecutive slots: COLOR1 is 5,
        // TEXCOORD7 is 13, and TEXCOORD8 gets -1.
        return usageIndex < 2 ? 4 + usageIndex : -1;
    case D3DDECLUSAGE_TEXCOORD:
        return usageIndex < 8 ? 6 + usageIndex : -1;
    case D3DDECLUSAGE_TANGENT:
        return usageIndex == 0 ? 14 : -1;
    case D3DDECLUSAGE_BINORMAL:
        return usageIndex == 0 ? 15 : -1;
    default:
        return -1;
    }
}

const char* VertexPrelude()
{
    // The GL depth is 2z - w, which takes Direct3D's 0..w to -w..w. Adding w / width to x moves it
    // by 1/width after the divide, which is half a pixel because NDC spans 2 across width pixels.
    // For pre-transformed vertices, w is 1/rhw (1 when rhw is 0) and multiplies the result, so the
    // divide gives the NDC back.
    return R"(
uniform vec4 tm_Viewport; // x, y, width, height of the viewport in pixels
// A Direct3D clip-space position (z from 0 to w) as GL's: the target's first row is the top of
// the picture, and geometry moves by half a pixel so pixel centres fall where Direct3D has them.
vec4 tm_ClipFromD3D(vec4 p)
{
    return vec4(p.x + p.w / tm_Viewport.z, -p.y + p.w / tm_Viewport.w, 2.0 * p.z - p.w, p.w);
}
// A pre-transformed vertex (x and y in pixels of the target, z from 0 to 1, reciprocal of w).
vec4 tm_ClipFromScreen(vec4 p)
{
    float w = p.w != 0.0 ? 1.0 / p.w : 1.0;
    vec2 ndc = (p.xy - tm_Viewport.xy + 0.5) / tm_Viewport.zw * 2.0 - 1.0;
    return vec4(ndc * w, (2.0 * p.z - 1.0) * w, w);
}
)";
}

const char* FragmentPrelude()
{
    // Alpha is rounded to 0..255 before comparing: 0.5 gives floor(128.0) = 128. Comparison 1
    // never passes, and any value outside 1..7 always passes.
    return R"(
uniform vec2 tm_AlphaTestState; // comparison (D3DCMPFUNC; 8 passes all), reference 0..255
void tm_AlphaTest(float alpha)
{
    int func = int(tm_AlphaTestState.x);
    float a = floor(alpha * 255.0 + 0.5);
    float r = tm_AlphaTestState.y;
    bool pass = func == 1 ? false : func == 2 ? a < r : func == 3 ? a == r : func == 4 ? a <= r
        : func == 5 ? a > r : func == 6 ? a != r : func == 7 ? a >= r : true;
    if (!pass)
        discard;
}
)";
}

} // namespace platform::d3d9
