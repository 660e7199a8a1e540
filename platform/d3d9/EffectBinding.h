#pragma once
// How the effect runtime draws through a device with its own GL programs (platform-internal;
// system code never includes this header).
//
// The runtime compiles and links its GLSL with the device's GL context current (MakeDeviceCurrent)
// and binds a ProgramBinding for the draws of a pass (BindProgram; nullptr returns to the
// fixed-function pipeline, and so do SetVertexShader(NULL) and SetPixelShader(NULL)). For each
// draw while bound the device
//   - applies its render states (blending, depth, stencil, culling, fill mode, colour writes), the
//     viewport, the render targets, the textures set with SetTexture with their sampler states
//     (sampler s is texture unit s), the streams and the vertex declaration or FVF;
//   - makes the program current, sets the layer's uniforms below when the program has them, then
//     calls ApplyUniforms() so the runtime sets its own (uniforms only: other GL state belongs to
//     the device); then draws.
// What the fixed-function pipeline alone does is left to the program: lighting, fog, texture
// stages. Sampler uniforms hold texture unit numbers: a sampler the runtime fed through
// SetTexture(s, ...) and SetSamplerState(s, ...) is given the value s.
//
// Conventions the GLSL must keep:
//   - Vertex attributes at fixed locations by declaration usage (AttributeLocation): POSITION and
//     POSITIONT 0, BLENDWEIGHT 1, BLENDINDICES 2, NORMAL 3, COLOR0 4, COLOR1 5, TEXCOORD0-7 6-13,
//     TANGENT 14, BINORMAL 15 (usage index 0 unless named). D3DCOLOR elements arrive as (r, g, b, a)
//     in 0..1; UBYTE4 as unnormalised 0..255.
//   - Matrices from D3DMATRIX values: upload the 16 floats as they are (not transposed) to a mat4
//     and multiply matrix * vector, which is Direct3D's vector * matrix.
//   - The vertex stage computes a Direct3D clip position (z from 0 to w) and writes
//     gl_Position = tm_ClipFromD3D(position); a pass fed pre-transformed vertices (XYZRHW, pixel
//     positions) writes gl_Position = tm_ClipFromScreen(position). Both come from VertexPrelude(),
//     which also puts pixel centres where Direct3D has them and gives targets a top-left origin.
//   - The fragment stage calls tm_AlphaTest(alpha) (from FragmentPrelude()) before writing when the
//     pass may run with alpha testing on; outputs are layout(location = i) for render target i
//     (inout, to read the target, where HasFramebufferFetch).
//   - Texture coordinates have their origin at the top left, as in Direct3D: no flipping.
// Prelude text goes right after the shader's #version line.

#include <d3d9.h>

#include <string>

namespace platform::d3d9 {

class ProgramBinding {
public:
    virtual ~ProgramBinding() = default;
    // The linked GL program (made in the device's context).
    virtual unsigned GlProgram() = 0;
    // Sets the program's own uniforms; called before each draw with the program current.
    virtual void ApplyUniforms() = 0;

    // The layer's uniforms as the device last set them in the program, so that a draw sets only
    // what changed (the device's business; the runtime leaves it alone).
    struct LayerUniforms {
        unsigned program = 0; // the GL program these describe; 0 before the first draw
        int viewport = -1;
        int alphaTest = -1;
        float viewportValue[4] = {};
        float alphaTestValue[2] = {};
    };
    LayerUniforms layerUniforms;
};

// Makes the device's GL context current; false when the device draws without GL (the null
// renderer of unit tests) or is lost, in which case no GL call may be made.
bool MakeDeviceCurrent(IDirect3DDevice9* device);

// Binds (or with nullptr unbinds) a program for the following draws. The binding must live until
// it is unbound or the device is released.
void BindProgram(IDirect3DDevice9* device, ProgramBinding* binding);

// Compiles and links a vertex and fragment shader in the device's context (the text as given: add
// the preludes yourself); 0 on failure with the compiler's messages in *log when given.
unsigned CompileProgram(
    IDirect3DDevice9* device, const char* vertex, const char* fragment, std::string* log = nullptr);
// Whether the device's fragment programs can read their targets' values at their pixel
// (GL_EXT_shader_framebuffer_fetch: outputs declared inout, read in draw order).
bool HasFramebufferFetch(IDirect3DDevice9* device);

// Deletes a program made by CompileProgram.
void DeleteProgram(IDirect3DDevice9* device, unsigned program);

// The attribute location of a declaration usage, or -1 when the usage has none.
int AttributeLocation(BYTE usage, BYTE usageIndex);

// GLSL declarations for each stage (uniforms tm_Viewport, tm_AlphaTest and the functions above).
const char* VertexPrelude();
const char* FragmentPrelude();

} // namespace platform::d3d9
