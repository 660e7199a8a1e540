/*
 * Carries out the device's GPU operations with OpenGL on a context it shares with other users.
 * Each operation first makes the context current and reclaims it, forgetting every cached binding
 * when someone else used it; resources are then created, or uploaded again from their dirty memory
 * copies, only when an operation needs them. Targets become a framebuffer from the context, and
 * render, sampler and vertex-input state go to GL only when they differ from the copy last
 * applied. Fixed-function draws build a key, fetch or link a generated program and send only
 * changed uniforms; programmable draws use the binding's program. Present hands the back buffer to
 * the shared presenter, and Throttle bounds the frames queued on the GPU with fences.
 */
#include "platform/d3d9/gl/GlBackend.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3d9/EffectBinding.h"
#include "platform/d3d9/FormatInfo.h"
#include "platform/d3d9/IndexBuffer9.h"
#include "platform/d3d9/Surface9.h"
#include "platform/d3d9/Texture9.h"
#include "platform/d3d9/VertexBuffer9.h"
#include "platform/d3d9/VertexDeclaration9.h"
#include "platform/d3d9/gl/GlFormats.h"
#include "platform/d3d9/gl/GlObjects.h"
#include "platform/d3d9/gl/GlPresenter.h"
#include "platform/d3d9/gl/GlProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3d9 {

namespace {

// With 2 fences kept, the CPU can be at most two presented frames ahead of the GPU.
constexpr unsigned kFramesInFlight = 2;

// Whether a draw's triangles may go in any order without changing the picture: each pixel keeps the
// nearest surface (a depth test that orders, with depth writes), nothing is blended and no stencil
// counts. Only triangles at exactly the same depth could swap.
bool OrderFree(const DeviceState& state)
{
    const DWORD* rs = state.renderStates;
    const DWORD test = rs[D3DRS_ZFUNC];
    return state.depthStencil && rs[D3DRS_ZENABLE] && rs[D3DRS_ZWRITEENABLE] && !rs[D3DRS_ALPHABLENDENABLE]
        && !rs[D3DRS_STENCILENABLE]
        && (test == D3DCMP_LESS || test == D3DCMP_LESSEQUAL || test == D3DCMP_GREATER
            || test == D3DCMP_GREATEREQUAL);
}

// States keep floats (fog distances, LOD bias) as their bit patterns in DWORDs; memcpy reads them
// back as floats.
float FloatOf(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ColourOf(D3DCOLOR c, float out[4])
{
    // D3DCOLOR is packed ARGB: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about
    // 0.502.
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// a * b with Direct3D's row vectors (a first).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Element (i, j) is row i of a times column j of b; with row vectors applied as v * a * b, a
    // acts first, so world then view is Multiply(world, view).
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j]
                + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// The inverse transpose of the upper 3 x 3 of m, row by row (normals transform by it).
void NormalMatrix(const D3DMATRIX& m, float out[9])
{
    // cofactors holds the cofactor matrix row by row, and the cofactor matrix over the determinant
    // is the inverse transpose. Uploaded like the other matrices, GLSL sees its transpose, the
    // plain inverse, which applied to a column normal equals Direct3D's n * inverse transpose.
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float cofactors[9] = {e * i - f * h, f * g - d * i, d * h - e * g, c * h - b * i, a * i - c * g,
        b * g - a * h, b * f - c * e, c * d - a * f, a * e - b * d};
    const float det = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    // A nearly singular matrix (|det| below 1e-20) is passed through unchanged rather than divided
    // by almost zero.
    if (std::fabs(det) < 1e-20f) {
        const float same[9] = {a, b, c, d, e, f, g, h, i};
        std::memcpy(out, same, sizeof same);
        return;
    }
    for (int k = 0; k < 9; ++k)
        out[k] = cofactors[k] / det;
}

void TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m, float out[3])
{
    // Row vector times matrix with w = 1, so the fourth row adds the translation; light positions
    // reach eye space this way.
    for (int j = 0; j < 3; ++j)
        out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
}

void TransformDirection(const D3DVECTOR& v, const D3DMATRIX& m, float out[3])
{
    // w = 0 drops the translation; the result is normalized, and a zero vector stays zero.
    for (int j = 0; j < 3; ++j)
        out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j];
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0.0f) {
        for (int j = 0; j < 3; ++j)
            out[j] /= length;
    }
}

GLenum Comparison(DWORD func)
{
    // The comparisons pair one to one; any other value, ALWAYS included, always passes.
    switch (func) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum StencilOp(DWORD op)
{
    // Direct3D's saturating INCRSAT and DECRSAT are GL's clamping INCR and DECR, and its wrapping
    // INCR and DECR are GL's _WRAP forms; unknown ops keep the value.
    switch (op) {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

GLenum BlendFactor(DWORD blend)
{
    // Any other factor, D3DBLEND_ONE included, is GL_ONE.
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// Source and destination factors, with the two BOTH* forms that set both at once.
void BlendFactors(DWORD src, DWORD dst, GLenum* glSrc, GLenum* glDst)
{
    // The BOTH* forms set both factors from the source value alone and ignore dst.
    if (src == D3DBLEND_BOTHSRCALPHA) {
        *glSrc = GL_SRC_ALPHA;
        *glDst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        *glSrc = GL_ONE_MINUS_SRC_ALPHA;
        *glDst = GL_SRC_ALPHA;
    } else {
        *glSrc = BlendFactor(src);
        *glDst = BlendFactor(dst);
    }
}

GLenum BlendEquation(DWORD op)
{
    // Any other op, D3DBLENDOP_ADD included, adds.
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    // Any value outside the five listed types draws a triangle list.
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

GLenum AddressMode(DWORD address)
{
    // MIRRORONCE mirrors repeatedly like MIRROR; WRAP and unknown modes repeat.
    switch (address) {
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

GLenum MinFilter(DWORD min, DWORD mip)
{
    // The mip filter picks the mipmapped form and the min filter its linear part: MINFILTER LINEAR
    // with MIPFILTER POINT gives GL_LINEAR_MIPMAP_NEAREST. A mip filter of NONE or an unknown
    // value turns mipmapping off, and anisotropic counts as linear.
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip) {
    case D3DTEXF_POINT:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
        return linear ? GL_LINEAR : GL_NEAREST;
    }
}

struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

AttributeFormat FormatOfDeclType(BYTE type)
{
    // D3DCOLOR passes GL_BGRA as the size, so GL reads its bytes as B, G, R, A and the shader
    // receives them normalized in RGBA order. UBYTE4 and the unnormalized shorts reach the shader
    // as their integer values in floats. Any other type, FLOAT16_4 among them, reads as four half
    // floats.
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2:
        return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3:
        return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4:
        return {4, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR:
        return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4:
        return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2:
        return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4:
        return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N:
        return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N:
        return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N:
        return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N:
        return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_UDEC3:
        return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N:
        return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2:
        return {2, GL_HALF_FLOAT, GL_FALSE};
    default:
        return {4, GL_HALF_FLOAT, GL_FALSE};
    }
}

} // namespace

// A linked fixed-function program, its uniform locations and what was last uploaded into it; the
// versions and copies let UploadFixedUniforms skip unchanged uniforms. A failed link stays cached
// with program 0, so it is not linked again.
struct GlBackend::FixedProgram {
    GLuint program = 0;
    FixedFunctionKey key;
    GLint viewport, projection, worldView, normalMatrix, worldViews, fog;
    GLint materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower, ambient;
    GLint lightDiffuse, lightSpecular, lightAmbient, lightPosition, lightDirection, lightAttenuation,
        lightSpot;
    GLint textureFactor, fogColor, alphaRef;
    unsigned long long transformsVersion = 0;
    unsigned long long lightsVersion = 0;
    unsigned long long materialVersion = 0;
    // Device light indices last uploaded into each slot, compared with the draw's indices.
    DWORD uploadedLights[kMaxActiveLights] = {};
    D3DVIEWPORT9 uploadedViewport = {};
    // Fog start, end and density, fog colour, texture factor, alpha reference and ambient, in that
    // order.
    DWORD uploadedStates[7] = {};
    bool statesValid = false;
};

GlBackend::GlBackend(Device9* device, GlContext* context) : m_device(device), m_context(context)
{
    // The context is made current and claimed before this backend's objects are made: one vertex
    // array, the buffers for client vertices and indices, and one sampler per unit.
    m_context->MakeCurrent();
    m_context->Claim(this);
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_userVertices);
    glGenBuffers(1, &m_userIndices);
    glGenSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    // The provoking vertex and front face set here are set again whenever MakeCurrent finds
    // another user had the context.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glFrontFace(GL_CCW);
    ForgetGlState();
}

GlBackend::~GlBackend()
{
    // Deleting GL objects needs the context current, so it is made current first; the claim is
    // given up, and FreeBuried runs last.
    m_context->MakeCurrent();
    m_context->Claim(nullptr);
    for (GLsync fence : m_frames)
        glDeleteSync(fence);
    for (auto& entry : m_fixedPrograms)
        glDeleteProgram(entry.second->program);
    glDeleteSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    glDeleteBuffers(1, &m_userVertices);
    glDeleteBuffers(1, &m_userIndices);
    if (m_palette)
        glDeleteBuffers(1, &m_palette);
    glDeleteVertexArrays(1, &m_vao);
    m_context->FreeBuried();
}

bool GlBackend::MakeCurrent()
{
    // Returns false only when the context cannot be made current, and every operation then skips
    // its GL work. Every operation calls this first.
    if (!m_context->MakeCurrent())
        return false;
    if (m_context->Claim(this)) {
        // Someone else drew with the context: nothing GL holds is known any more.
        ForgetGlState();
        glBindVertexArray(m_vao);
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        glFrontFace(GL_CCW);
    }
    if (m_context->HasBuried()) {
        // Deleted textures leave their units, and their names may come back for new ones.
        m_unitTextures.fill(kUnknownTexture);
        // A true result from FreeBuried resets the bound framebuffer, so the next BindTargets
        // binds its own again.
        if (m_context->FreeBuried())
            m_boundFramebuffer = 0;
    }
    return true;
}

void GlBackend::ForgetGlState()
{
    // Marks each cached binding as unknown so its next use sets it again: 0 for the framebuffer
    // and program makes any real name differ, and the kUnknown markers match no unit or texture.
    m_statesValid = false;
    m_boundFramebuffer = 0;
    m_boundProgram = 0;
    m_vertexInputValid = false;
    m_samplerSet.fill(false);
    m_samplerBound.fill(false);
    m_selectedUnit = kUnknownUnit;
    m_unitTextures.fill(kUnknownTexture);
}

void GlBackend::SelectUnit(unsigned unit)
{
    // Skips glActiveTexture when the unit is already selected.
    if (m_selectedUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_selectedUnit = unit;
    }
}

void GlBackend::BindUnitTexture(unsigned unit, GLuint texture)
{
    // Binds only when the unit is not known to hold this texture; 0 empties a unit.
    if (m_unitTextures[unit] == texture)
        return;
    SelectUnit(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    m_unitTextures[unit] = texture;
}

void GlBackend::NoteUploadBinding(GLuint texture)
{
    // Uploads bind on whichever unit is active and replace its texture, so that unit's record
    // changes; with the active unit unknown, every unit is marked unknown.
    if (m_selectedUnit < m_unitTextures.size())
        m_unitTextures[m_selectedUnit] = texture;
    else
        m_unitTextures.fill(kUnknownTexture);
}

void GlBackend::FreeDeferred()
{
    // MakeCurrent frees the buried objects once the context is current, which is all that is
    // needed here.
    MakeCurrent();
}

void GlBackend::Detach(Device9* device)
{
    GlPresenter::Instance().Forget(device);
}

// ----- resources

GLuint GlBackend::TextureOf(Texture9* texture)
{
    // On first use the GL texture is made and every level allocated, from memory when the level
    // has it; afterwards only levels with memory that are dirty are sent again, with SubImage
    // calls.
    const GlFormat* format = FindGlFormat(texture->Format());
    auto* gl = static_cast<GlTexture*>(texture->gpu.get());
    const bool create = gl == nullptr;
    if (create) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture->gpu = std::make_unique<GlTexture>(name);
        gl = static_cast<GlTexture*>(texture->gpu.get());
    }
    bool bound = false;
    for (UINT level = 0; level < texture->LevelCount(); ++level) {
        Surface9* surface = texture->LevelSurface(level);
        if (!create && !(surface->HasMemory() && surface->dirty))
            continue;
        // The texture is bound once and only when some level needs work, so a texture with nothing
        // dirty costs no GL call; the unpack state the row layout depends on is reset at the same
        // time.
        if (!bound) {
            glBindTexture(GL_TEXTURE_2D, gl->name);
            NoteUploadBinding(gl->name);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            bound = true;
        }
        const GLsizei w = static_cast<GLsizei>(surface->Width());
        const GLsizei h = static_cast<GLsizei>(surface->Height());
        const void* bits = surface->HasMemory() ? surface->Bits() : nullptr;
        // The level's size as stored (pitch times rows, block rows for compressed formats), the
        // image size given to compressed sub-uploads.
        const GLsizei bytes
            = static_cast<GLsizei>(surface->Pitch() * RowCount(surface->Format(), surface->Height()));
        if (format->compressed) {
            // Creation uses the size from RowPitch; a level without memory is created from zeros
            // of that size.
            const GLsizei size = static_cast<GLsizei>(RowPitch(surface->Format(), surface->Width())
                * RowCount(surface->Format(), surface->Height()));
            if (create) {
                std::vector<uint8_t> zeros;
                if (!bits) {
                    zeros.assign(static_cast<size_t>(size), 0);
                    bits = zeros.data();
                }
                glCompressedTexImage2D(
                    GL_TEXTURE_2D, static_cast<GLint>(level), format->internalFormat, w, h, 0, size, bits);
            } else {
                glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h,
                    format->internalFormat, bytes, bits);
            }
        } else if (create) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format->internalFormat),
                w, h, 0, format->format, format->type, bits);
        } else {
            glTexSubImage2D(
                GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, format->format, format->type, bits);
        }
        surface->dirty = false;
    }
    if (create) {
        // Limiting the levels to LevelCount - 1 leaves no missing level for sampling, and the
        // format's swizzle sets which stored channel each shader channel reads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture->LevelCount() - 1));
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
    }
    return gl->name;
}

GLuint GlBackend::SurfaceTexture(Surface9* surface, GLint* level)
{
    *level = 0;
    // A texture level gives its container's texture and its own level number.
    if (surface->GetRole() == Surface9::Role::TextureLevel) {
        *level = static_cast<GLint>(surface->Level());
        return TextureOf(surface->Container());
    }
    const GlFormat* format = FindGlFormat(surface->Format());
    // Depth formats live in renderbuffers and have no texture, so 0 is returned.
    if (!format || format->depth)
        return 0;
    auto* gl = static_cast<GlTexture*>(surface->gpu.get());
    const bool create = gl == nullptr;
    if (create) {
        GLuint name = 0;
        glGenTextures(1, &name);
        surface->gpu = std::make_unique<GlTexture>(name);
        gl = static_cast<GlTexture*>(surface->gpu.get());
    }
    // A standalone colour surface is one level; when dirty with memory it is specified again whole
    // with TexImage rather than sub-uploaded.
    if (create || (surface->HasMemory() && surface->dirty)) {
        glBindTexture(GL_TEXTURE_2D, gl->name);
        NoteUploadBinding(gl->name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const void* bits = surface->HasMemory() ? surface->Bits() : nullptr;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format->internalFormat),
            static_cast<GLsizei>(surface->Width()), static_cast<GLsizei>(surface->Height()), 0,
            format->format, format->type, bits);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
        surface->dirty = false;
    }
    return gl->name;
}

GLuint GlBackend::RenderbufferOf(Surface9* surface)
{
    // Depth-stencil surfaces get a renderbuffer once, on first use, with storage only and no
    // upload from memory.
    auto* gl = static_cast<GlRenderbuffer*>(surface->gpu.get());
    if (!gl) {
        GLuint name = 0;
        glGenRenderbuffers(1, &name);
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        glRenderbufferStorage(GL_RENDERBUFFER, FindGlFormat(surface->Format())->internalFormat,
            static_cast<GLsizei>(surface->Width()), static_cast<GLsizei>(surface->Height()));
        surface->gpu = std::make_unique<GlRenderbuffer>(name);
        gl = static_cast<GlRenderbuffer*>(surface->gpu.get());
    }
    return gl->name;
}

Attachment GlBackend::AttachmentOf(Surface9* surface)
{
    Attachment attachment;
    if (surface->IsDepthStencil())
        attachment.renderbuffer = RenderbufferOf(surface);
    else
        attachment.texture = SurfaceTexture(surface, &attachment.level);
    return attachment;
}

HRESULT GlBackend::PrepareTarget(Surface9* surface)
{
    // With no current context nothing can be checked, so the creation goes ahead.
    if (!MakeCurrent())
        return D3D_OK;
    // A texture or renderbuffer whose memory the driver could not allocate leaves every
    // framebuffer with it incomplete: found here, the creation fails and nothing draws into it.
    FramebufferKey key;
    if (surface->IsDepthStencil()) {
        key.depth = AttachmentOf(surface);
        // A depth format with stencil bits attaches as depth and stencil.
        key.depthHasStencil = FindFormat(surface->Format())->stencilBits > 0;
    } else {
        key.colour[0] = AttachmentOf(surface);
    }
    const GLuint framebuffer = m_context->Framebuffer(key);
    // Making a framebuffer binds it; the next clear or draw binds its own.
    m_boundFramebuffer = 0;
    return framebuffer ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

template <class Buffer>
static GLuint UploadBuffer(Buffer* buffer, GLenum target)
{
    // Vertex and index buffers share this: on first use the whole store goes into a new GL buffer,
    // and later only the dirty byte range is sent, so a 4096-byte store dirty from 256 to 512
    // sends 256 bytes at offset 256.
    BufferStore& store = buffer->store;
    auto* gl = static_cast<GlBuffer*>(buffer->gpu.get());
    const GLenum usage = (buffer->Usage() & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (!gl) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer->gpu = std::make_unique<GlBuffer>(name, store.Size());
        gl = static_cast<GlBuffer*>(buffer->gpu.get());
        // Binding the element array target changes the vertex array's index buffer; each indexed
        // draw binds its index buffer again just before drawing.
        glBindBuffer(target, name);
        glBufferData(target, store.Size(), store.bytes.data(), usage);
        store.MarkUploaded();
    } else if (store.IsDirty()) {
        glBindBuffer(target, gl->name);
        if (store.discarded || (store.dirtyBegin == 0 && store.dirtyEnd == store.Size())) {
            // A buffer given up as a whole: GL may hand the old memory to draws still running.
            glBufferData(target, store.Size(), store.bytes.data(), usage);
        } else {
            glBufferSubData(target, store.dirtyBegin, store.dirtyEnd - store.dirtyBegin,
                store.bytes.data() + store.dirtyBegin);
        }
        store.MarkUploaded();
    }
    return gl->name;
}

GLuint GlBackend::BufferOf(VertexBuffer9* buffer)
{
    return UploadBuffer(buffer, GL_ARRAY_BUFFER);
}

GLuint GlBackend::BufferOf(IndexBuffer9* buffer)
{
    return UploadBuffer(buffer, GL_ELEMENT_ARRAY_BUFFER);
}

// ----- state

bool GlBackend::BindTargets(const DeviceState& state)
{
    // Draws and clears describe their targets as a key; the context gives the framebuffer for it,
    // or 0 when it cannot be completed, and the operation is then skipped.
    FramebufferKey key;
    for (unsigned i = 0; i < kRenderTargets; ++i) {
        if (state.renderTargets[i])
            key.colour[i] = AttachmentOf(state.renderTargets[i]);
    }
    if (state.depthStencil) {
        key.depth.renderbuffer = RenderbufferOf(state.depthStencil);
        key.depthHasStencil = FindFormat(state.depthStencil->Format())->stencilBits > 0;
    }
    const GLuint framebuffer = m_context->Framebuffer(key);
    if (!framebuffer) {
        m_boundFramebuffer = 0;
        return false;
    }
    // Binding is skipped when unchanged; every other place that binds a framebuffer resets
    // m_boundFramebuffer to 0 so this check binds again.
    if (framebuffer != m_boundFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        m_boundFramebuffer = framebuffer;
    }
    return true;
}

void GlBackend::ApplyRenderStates(const DeviceState& state)
{
    const DWORD* rs = state.renderStates;
    const D3DVIEWPORT9& vp = state.viewport;
    const bool hasDepth = state.depthStencil != nullptr;
    const bool hasStencil = hasDepth && FindFormat(state.depthStencil->Format())->stencilBits > 0;
    // Every state applied here goes into one array, so a single comparison with the last applied
    // copy decides whether any GL call is needed. Slot 26 holds whether a depth buffer (bit 0) and
    // stencil (bit 1) exist, since the tests depend on them, and slot 31 the bits of MinZ.
    std::array<DWORD, 36> wanted = {rs[D3DRS_ZENABLE], rs[D3DRS_ZFUNC], rs[D3DRS_ZWRITEENABLE],
        rs[D3DRS_STENCILENABLE], rs[D3DRS_STENCILFUNC], rs[D3DRS_STENCILREF], rs[D3DRS_STENCILMASK],
        rs[D3DRS_STENCILWRITEMASK], rs[D3DRS_STENCILFAIL], rs[D3DRS_STENCILZFAIL], rs[D3DRS_STENCILPASS],
        rs[D3DRS_ALPHABLENDENABLE], rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], rs[D3DRS_BLENDOP],
        rs[D3DRS_SEPARATEALPHABLENDENABLE], rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA],
        rs[D3DRS_BLENDOPALPHA], rs[D3DRS_BLENDFACTOR], rs[D3DRS_CULLMODE], rs[D3DRS_FILLMODE],
        rs[D3DRS_COLORWRITEENABLE], rs[D3DRS_COLORWRITEENABLE1], rs[D3DRS_COLORWRITEENABLE2],
        rs[D3DRS_COLORWRITEENABLE3], DWORD(hasDepth) | DWORD(hasStencil) << 1, vp.X, vp.Y, vp.Width,
        vp.Height, 0, rs[D3DRS_COLORWRITEENABLE4], rs[D3DRS_COLORWRITEENABLE5], rs[D3DRS_COLORWRITEENABLE6],
        rs[D3DRS_COLORWRITEENABLE7]};
    std::memcpy(&wanted[31], &vp.MinZ, sizeof(float)); // MaxZ is nearly always 1
    // Unchanged states may still need their write masks back after Clear or StretchRect set them
    // all on.
    if (m_statesValid && wanted == m_appliedStates && vp.MaxZ == 1.0f) {
        if (m_masksChanged)
            ApplyWriteMasks();
        return;
    }
    m_appliedStates = wanted;
    // MaxZ is not in the array: any MaxZ other than 1 leaves the copy invalid, so such viewports
    // are applied at every draw.
    m_statesValid = vp.MaxZ == 1.0f;

    glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
        static_cast<GLsizei>(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);

    // The depth and stencil tests are enabled only when the target has that buffer.
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && hasDepth)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(Comparison(rs[D3DRS_ZFUNC]));

    if (rs[D3DRS_STENCILENABLE] && hasStencil) {
        glEnable(GL_STENCIL_TEST);
        // Only the reference and read mask go here; the stencil write mask goes with the other
        // masks in ApplyWriteMasks.
        glStencilFunc(Comparison(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
            rs[D3DRS_STENCILMASK]);
        glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
            StencilOp(rs[D3DRS_STENCILPASS]));
    } else {
        glDisable(GL_STENCIL_TEST);
    }

    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        GLenum src, dst, srcAlpha, dstAlpha;
        BlendFactors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &src, &dst);
        GLenum equation = BlendEquation(rs[D3DRS_BLENDOP]);
        GLenum equationAlpha = equation;
        // Without separate alpha blending the alpha channel takes the colour factors and equation.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            BlendFactors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &srcAlpha, &dstAlpha);
            equationAlpha = BlendEquation(rs[D3DRS_BLENDOPALPHA]);
        } else {
            srcAlpha = src;
            dstAlpha = dst;
        }
        glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
        glBlendEquationSeparate(equation, equationAlpha);
        float factor[4];
        ColourOf(rs[D3DRS_BLENDFACTOR], factor);
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    } else {
        glDisable(GL_BLEND);
    }

    // Targets are drawn upside down (first row on top), so Direct3D's clockwise is GL's
    // counter-clockwise: front faces are GL_CCW ones.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_NONE:
        glDisable(GL_CULL_FACE);
        break;
    // D3DCULL_CW removes clockwise faces, GL's front faces here; CCW and any other value cull back
    // faces.
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    default:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    }
    glPolygonMode(GL_FRONT_AND_BACK,
        rs[D3DRS_FILLMODE] == D3DFILL_POINT           ? GL_POINT
            : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                      : GL_FILL);
    ApplyWriteMasks();
}

void GlBackend::ApplyWriteMasks()
{
    // Positions in m_appliedStates (see ApplyRenderStates).
    const std::array<DWORD, 36>& applied = m_appliedStates;
    // Slots of m_appliedStates: 2 depth writes, 3 stencil enable, 7 stencil write mask, 26 bit 1
    // stencil present.
    glDepthMask(applied[2] ? GL_TRUE : GL_FALSE);
    // The stencil write mask is set only while stencil is enabled and present; otherwise the last
    // mask set stays.
    const bool stencil = applied[3] && (applied[26] & 2u);
    if (stencil)
        glStencilMask(applied[7]);
    for (GLuint i = 0; i < kRenderTargets; ++i) {
        // Targets 0-3 read slots 22-25 and targets 4-7 slots 32-35, so target 5 reads slot 33.
        const DWORD mask = applied[i < 4 ? 22 + i : 32 + (i - 4)];
        glColorMaski(i, (mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
            (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
    }
    m_masksChanged = false;
}

void GlBackend::ApplySampler(unsigned unit, const DWORD* states)
{
    // Parameters are set only when the unit's sampler states differ from those last set on its
    // sampler object.
    std::array<DWORD, 14> wanted;
    std::copy(states, states + kSamplerStateCount, wanted.begin());
    const GLuint sampler = m_samplers[unit];
    if (!m_samplerSet[unit] || wanted != m_samplerStates[unit]) {
        glSamplerParameteri(
            sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(
            sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(
            sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSW])));
        // POINT and NONE magnify with nearest texels; every other filter magnifies linearly.
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
            states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT || states[D3DSAMP_MAGFILTER] == D3DTEXF_NONE
                ? GL_NEAREST
                : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
            static_cast<GLint>(MinFilter(states[D3DSAMP_MINFILTER], states[D3DSAMP_MIPFILTER])));
        float border[4];
        ColourOf(states[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, FloatOf(states[D3DSAMP_MIPMAPLODBIAS]));
        // MAXMIPLEVEL is the index of the largest level used, so it becomes GL's minimum LOD: 2
        // keeps levels 0 and 1 out of use.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(states[D3DSAMP_MAXMIPLEVEL]));
        m_samplerStates[unit] = wanted;
        m_samplerSet[unit] = true;
    }
    // A sampler bound to a unit overrides the texture's own filter and wrap parameters; it stays
    // bound until the cached state is forgotten.
    if (!m_samplerBound[unit]) {
        glBindSampler(unit, sampler);
        m_samplerBound[unit] = true;
    }
}

void GlBackend::BindVertexInput(const DeviceState& state, const DrawRequest& request, bool fixedFunction)
{
    const VertexDeclaration9& declaration = *state.declaration;
    const VertexLayout& layout = declaration.Layout();
    // Client vertices (UP draws) are copied into the stream buffer on every draw, as stream 0 at
    // offset 0, before the key check, since their bytes may differ even when the key does not.
    if (request.userVertices) {
        glBindBuffer(GL_ARRAY_BUFFER, m_userVertices);
        glBufferData(GL_ARRAY_BUFFER, request.userVertexBytes, request.userVertices, GL_STREAM_DRAW);
    }
    // What the attribute setup depends on: the layout, the buffers and their places.
    VertexInputKey key;
    key.declaration = &declaration;
    key.serial = declaration.Serial();
    key.fixedFunction = fixedFunction;
    GLuint buffers[kStreams] = {};
    // One GL buffer per stream the declaration uses, each vertex buffer's dirty bytes uploaded as
    // it is found; with client vertices stream 0 is the stream buffer.
    for (const D3DVERTEXELEMENT9& e : layout.elements) {
        if (request.userVertices && e.Stream == 0) {
            buffers[0] = m_userVertices;
        } else if (!buffers[e.Stream]) {
            buffers[e.Stream] = BufferOf(state.streams[e.Stream].buffer);
        }
    }
    for (unsigned stream = 0; stream < kStreams; ++stream) {
        if (!buffers[stream])
            continue;
        const UINT offset = request.userVertices && stream == 0 ? 0 : state.streams[stream].offset;
        const UINT stride
            = request.userVertices && stream == 0 ? request.userStride : state.streams[stream].stride;
        key.entries[key.streams++] = {stream, buffers[stream], offset, stride};
    }
    // An equal key still draws current data, since the uploads above already ran; only the pointer
    // setup is skipped.
    if (m_vertexInputValid && key == m_vertexInputKey)
        return;
    m_vertexInputKey = key;
    m_vertexInputValid = true;

    unsigned enabled = 0;
    for (const D3DVERTEXELEMENT9& e : layout.elements) {
        const int location = AttributeLocation(e.Usage, e.UsageIndex);
        // Elements whose usage has no attribute location are left out.
        if (location < 0)
            continue;
        const bool user = request.userVertices && e.Stream == 0;
        const UINT stride = user ? request.userStride : state.streams[e.Stream].stride;
        // The stream offset plus the element offset is the attribute's first byte: stream offset
        // 64 with element offset 12 reads from byte 76.
        const UINT offset = (user ? 0 : state.streams[e.Stream].offset) + e.Offset;
        AttributeFormat format = FormatOfDeclType(e.Type);
        // The fixed-function pipeline reads blend indices as bytes in memory order, whatever
        // their declared type.
        if (fixedFunction && e.Usage == D3DDECLUSAGE_BLENDINDICES)
            format = {4, GL_UNSIGNED_BYTE, GL_FALSE};
        glBindBuffer(GL_ARRAY_BUFFER, buffers[e.Stream]);
        glVertexAttribPointer(static_cast<GLuint>(location), format.size, format.type, format.normalized,
            static_cast<GLsizei>(stride), reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
        enabled |= 1u << location;
    }
    // Only locations whose enabled state differs from the last setup change, compared as a bitmask
    // over 16 locations.
    for (GLuint location = 0; location < 16; ++location) {
        const bool want = (enabled >> location) & 1u;
        const bool have = (m_enabledAttributes >> location) & 1u;
        if (want && !have)
            glEnableVertexAttribArray(location);
        else if (!want && have)
            glDisableVertexAttribArray(location);
    }
    m_enabledAttributes = enabled;
}

bool GlBackend::VertexInputKey::operator==(const VertexInputKey& other) const
{
    // Only the first streams entries take part in the comparison.
    return declaration == other.declaration && serial == other.serial && fixedFunction == other.fixedFunction
        && streams == other.streams
        && std::equal(entries.begin(), entries.begin() + streams, other.entries.begin());
}

// ----- fixed-function programs

GlBackend::FixedProgram* GlBackend::FixedFunctionProgram(const FixedFunctionKey& key)
{
    // Programs are cached by the key's bytes; a failed link stays cached as program 0, so later
    // draws with that key get nullptr without generating and linking again.
    const std::string bytes = key.Bytes();
    auto found = m_fixedPrograms.find(bytes);
    if (found != m_fixedPrograms.end())
        return found->second->program ? found->second.get() : nullptr;
    auto program = std::make_unique<FixedProgram>();
    program->key = key;
    const ShaderSource source = GenerateFixedFunction(key);
    program->program = LinkProgram(source.vertex, source.fragment);
    FixedProgram* result = program.get();
    m_fixedPrograms[bytes] = std::move(program);
    if (!result->program)
        return nullptr;
    const GLuint p = result->program;
    // Names the variant does not declare give -1, and GL ignores uniform calls at -1, so uploads
    // need not check which uniforms the key declared.
    auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
    result->viewport = at("tm_Viewport");
    result->projection = at("uProjection");
    result->worldView = at("uWorldView");
    result->normalMatrix = at("uNormalMatrix");
    result->worldViews = at("uWorldViews");
    result->fog = at("uFog");
    result->materialDiffuse = at("uMaterialDiffuse");
    result->materialAmbient = at("uMaterialAmbient");
    result->materialSpecular = at("uMaterialSpecular");
    result->materialEmissive = at("uMaterialEmissive");
    result->materialPower = at("uMaterialPower");
    result->ambient = at("uAmbient");
    result->lightDiffuse = at("uLightDiffuse");
    result->lightSpecular = at("uLightSpecular");
    result->lightAmbient = at("uLightAmbient");
    result->lightPosition = at("uLightPosition");
    result->lightDirection = at("uLightDirection");
    result->lightAttenuation = at("uLightAttenuation");
    result->lightSpot = at("uLightSpot");
    result->textureFactor = at("uTextureFactor");
    result->fogColor = at("uFogColor");
    result->alphaRef = at("uAlphaRef");
    // Setting sampler uniforms needs the program in use, so it is used now and m_boundProgram kept
    // in step.
    glUseProgram(p);
    m_boundProgram = p;
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const std::string name = "uTexture" + std::to_string(stage);
        // uTextureN reads unit N, where Draw binds stage N's texture.
        glUniform1i(at(name.c_str()), stage);
    }
    // The palette block reads uniform buffer binding 0, where the palette buffer is bound for
    // indexed draws.
    const GLuint palette = glGetUniformBlockIndex(p, "Palette");
    if (palette != GL_INVALID_INDEX)
        glUniformBlockBinding(p, palette, 0);
    return result;
}

void GlBackend::UploadFixedUniforms(FixedProgram& p, const DeviceState& state, const DWORD* lightIndices)
{
    const FixedFunctionKey& key = p.key;
    const D3DVIEWPORT9& vp = state.viewport;
    // Each group is sent only when its source changed: the viewport and the seven state words by
    // comparison with copies, the matrices, material and lights by the device's version counters.
    if (std::memcmp(&vp, &p.uploadedViewport, sizeof vp) != 0) {
        glUniform4f(p.viewport, static_cast<float>(vp.X), static_cast<float>(vp.Y),
            static_cast<float>(vp.Width), static_cast<float>(vp.Height));
        p.uploadedViewport = vp;
    }
    const DWORD* rs = state.renderStates;
    const DWORD states[7] = {rs[D3DRS_FOGSTART], rs[D3DRS_FOGEND], rs[D3DRS_FOGDENSITY], rs[D3DRS_FOGCOLOR],
        rs[D3DRS_TEXTUREFACTOR], rs[D3DRS_ALPHAREF], rs[D3DRS_AMBIENT]};
    if (!p.statesValid || std::memcmp(states, p.uploadedStates, sizeof states) != 0) {
        glUniform4f(p.fog, FloatOf(states[0]), FloatOf(states[1]), FloatOf(states[2]), 0.0f);
        float colour[4];
        ColourOf(states[3], colour);
        glUniform4fv(p.fogColor, 1, colour);
        ColourOf(states[4], colour);
        glUniform4fv(p.textureFactor, 1, colour);
        // The reference is its low byte as a number 0-255, the scale of the alpha the shader
        // rounds.
        glUniform1f(p.alphaRef, static_cast<float>(states[5] & 0xFF));
        ColourOf(states[6], colour);
        glUniform4fv(p.ambient, 1, colour);
        std::memcpy(p.uploadedStates, states, sizeof states);
        p.statesValid = true;
    }
    // Pre-transformed programs have no matrices, palette, material or lights.
    if (key.positionT)
        return;

    const D3DMATRIX& view = state.transforms[kTransformView];
    if (p.transformsVersion != state.transformsVersion) {
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, &state.transforms[kTransformProjection].m[0][0]);
        if (key.blendMatrices == 0) {
            // World and view are joined here once per upload into the single worldView the shader
            // uses, world applied first.
            const D3DMATRIX worldView = Multiply(state.transforms[kTransformWorld0], view);
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &worldView.m[0][0]);
            float normal[9];
            NormalMatrix(worldView, normal);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
        } else if (!key.blendIndexed) {
            D3DMATRIX worldViews[4];
            for (int i = 0; i < 4; ++i)
                worldViews[i] = Multiply(state.transforms[kTransformWorld0 + i], view);
            glUniformMatrix4fv(p.worldViews, 4, GL_FALSE, &worldViews[0].m[0][0]);
        } else {
            // The palette buffer is made once per backend, shared by every indexed program, and
            // filled whole with all kWorldMatrices world * view products whenever transforms
            // change.
            if (!m_palette) {
                glGenBuffers(1, &m_palette);
                glBindBuffer(GL_UNIFORM_BUFFER, m_palette);
                glBufferData(GL_UNIFORM_BUFFER, sizeof(D3DMATRIX) * kWorldMatrices, nullptr, GL_DYNAMIC_DRAW);
            }
            std::vector<D3DMATRIX> palette(kWorldMatrices);
            for (unsigned i = 0; i < kWorldMatrices; ++i)
                palette[i] = Multiply(state.transforms[kTransformWorld0 + i], view);
            glBindBuffer(GL_UNIFORM_BUFFER, m_palette);
            glBufferData(
                GL_UNIFORM_BUFFER, sizeof(D3DMATRIX) * kWorldMatrices, palette.data(), GL_DYNAMIC_DRAW);
        }
        p.transformsVersion = state.transformsVersion;
        p.lightsVersion = 0; // lights are kept in eye space
    }
    // Binding 0 is set again on every indexed draw, as the palette block reads it.
    if (key.blendIndexed)
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_palette);

    if (!key.lighting)
        return;
    if (p.materialVersion != state.materialVersion) {
        const D3DMATERIAL9& m = state.material;
        glUniform4fv(p.materialDiffuse, 1, &m.Diffuse.r);
        glUniform4fv(p.materialAmbient, 1, &m.Ambient.r);
        glUniform4fv(p.materialSpecular, 1, &m.Specular.r);
        glUniform4fv(p.materialEmissive, 1, &m.Emissive.r);
        glUniform1f(p.materialPower, m.Power);
        p.materialVersion = state.materialVersion;
    }
    const int count = key.lightCount;
    if (count == 0)
        return;
    // Lights are sent again when their version changed or another set of lights fills the slots,
    // such as after a light is enabled.
    if (p.lightsVersion == state.lightsVersion
        && std::equal(lightIndices, lightIndices + count, p.uploadedLights))
        return;
    float diffuse[kMaxActiveLights][4], specular[kMaxActiveLights][4], ambient[kMaxActiveLights][4];
    float position[kMaxActiveLights][3], direction[kMaxActiveLights][3];
    float attenuation[kMaxActiveLights][4], spot[kMaxActiveLights][3];
    for (int i = 0; i < count; ++i) {
        const D3DLIGHT9& light = state.lights.at(lightIndices[i]).light;
        std::memcpy(diffuse[i], &light.Diffuse, sizeof diffuse[i]);
        std::memcpy(specular[i], &light.Specular, sizeof specular[i]);
        std::memcpy(ambient[i], &light.Ambient, sizeof ambient[i]);
        TransformPoint(light.Position, view, position[i]);
        TransformDirection(light.Direction, view, direction[i]);
        attenuation[i][0] = light.Attenuation0;
        attenuation[i][1] = light.Attenuation1;
        attenuation[i][2] = light.Attenuation2;
        attenuation[i][3] = light.Range;
        // Theta and Phi are full cone angles; the shader compares the cosine of the angle to the
        // axis with the cosines of the half angles.
        spot[i][0] = std::cos(light.Theta * 0.5f);
        spot[i][1] = std::cos(light.Phi * 0.5f);
        spot[i][2] = light.Falloff;
        p.uploadedLights[i] = lightIndices[i];
    }
    // Each array holds count entries, the size the program declared for this key.
    glUniform4fv(p.lightDiffuse, count, &diffuse[0][0]);
    glUniform4fv(p.lightSpecular, count, &specular[0][0]);
    glUniform4fv(p.lightAmbient, count, &ambient[0][0]);
    glUniform3fv(p.lightPosition, count, &position[0][0]);
    glUniform3fv(p.lightDirection, count, &direction[0][0]);
    glUniform4fv(p.lightAttenuation, count, &attenuation[0][0]);
    glUniform3fv(p.lightSpot, count, &spot[0][0]);
    p.lightsVersion = state.lightsVersion;
}

// ----- operations

void GlBackend::Clear(const DeviceState& state, const ClearRequest& request)
{
    // An incomplete target or a context that cannot be made current skips the clear.
    if (!MakeCurrent() || !BindTargets(state))
        return;
    // Clearing covers the viewport (or the rectangles inside it) and ignores the write masks.
    for (GLuint i = 0; i < kRenderTargets; ++i)
        glColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    // The next draw sees m_masksChanged and puts the device's masks back even when no other state
    // changed.
    m_masksChanged = true;

    const D3DVIEWPORT9& vp = state.viewport;
    const D3DRECT whole = {static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y),
        static_cast<LONG>(vp.X + vp.Width), static_cast<LONG>(vp.Y + vp.Height)};
    // With no rectangles, one pass covers the whole viewport.
    const DWORD count = request.count ? request.count : 1;
    float colour[4];
    ColourOf(request.color, colour);
    // A rectangle over the whole of target 0 needs no scissor: the framebuffer is no larger.
    const Surface9* first = state.renderTargets[0];
    const LONG width = first ? static_cast<LONG>(first->Width()) : 0;
    const LONG height = first ? static_cast<LONG>(first->Height()) : 0;
    // One call for every buffer the clear names, rather than one per buffer: the driver may carry
    // out each call inside a scissor as a pass of its own.
    GLbitfield mask = 0;
    if (request.flags & D3DCLEAR_TARGET) {
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (request.flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(request.z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (request.flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(request.stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0)
        return;
    bool scissored = false;
    // Each rectangle is cut to the viewport and skipped when empty: with a 640 x 480 viewport,
    // rectangle (600, 400, 700, 500) clears (600, 400) to (640, 480). Scissor is enabled only
    // while needed and is left off afterwards, as draws never set it.
    for (DWORD r = 0; r < count; ++r) {
        const D3DRECT& rect = request.count ? request.rects[r] : whole;
        const LONG left = std::max(rect.x1, whole.x1);
        const LONG top = std::max(rect.y1, whole.y1);
        const LONG right = std::min(rect.x2, whole.x2);
        const LONG bottom = std::min(rect.y2, whole.y2);
        if (left >= right || top >= bottom)
            continue;
        if (first && left == 0 && top == 0 && right >= width && bottom >= height) {
            if (scissored)
                glDisable(GL_SCISSOR_TEST);
            scissored = false;
        } else {
            if (!scissored)
                glEnable(GL_SCISSOR_TEST);
            scissored = true;
            glScissor(left, top, right - left, bottom - top);
        }
        glClear(mask);
    }
    if (scissored)
        glDisable(GL_SCISSOR_TEST);
}

void GlBackend::Draw(const DeviceState& state, ProgramBinding* program, const DrawRequest& request)
{
    // An incomplete target or a context that cannot be made current skips the draw.
    if (!MakeCurrent() || !BindTargets(state))
        return;
    ApplyRenderStates(state);
    const bool fixedFunction = program == nullptr;
    if (fixedFunction) {
        DWORD lights[kMaxActiveLights] = {};
        // The key fills lights with the device indices of the lights in its slots, for the uniform
        // upload.
        const FixedFunctionKey key = MakeFixedFunctionKey(state, state.declaration->Layout(), lights);
        FixedProgram* fixed = FixedFunctionProgram(key);
        if (!fixed)
            return;
        if (m_boundProgram != fixed->program) {
            glUseProgram(fixed->program);
            m_boundProgram = fixed->program;
        }
        UploadFixedUniforms(*fixed, state, lights);
        // Every texture first (an upload binds on the selected unit), then the units.
        GLuint textures[kSamplers] = {};
        for (unsigned stage = 0; stage < key.stageCount; ++stage) {
            if (key.stages[stage].hasTexture)
                textures[stage] = TextureOf(state.textures[stage]);
        }
        for (unsigned stage = 0; stage < key.stageCount; ++stage) {
            if (!key.stages[stage].hasTexture)
                continue;
            BindUnitTexture(stage, textures[stage]);
            ApplySampler(stage, state.samplerStates[stage]);
        }
    } else {
        const GLuint glProgram = program->GlProgram();
        if (!glProgram)
            return;
        if (m_boundProgram != glProgram) {
            glUseProgram(glProgram);
            m_boundProgram = glProgram;
        }
        GLuint textures[kSamplers] = {};
        // Units without a texture get 0, so no earlier texture stays on them.
        for (unsigned unit = 0; unit < kSamplers; ++unit) {
            if (state.textures[unit])
                textures[unit] = TextureOf(state.textures[unit]);
        }
        for (unsigned unit = 0; unit < kSamplers; ++unit) {
            BindUnitTexture(unit, textures[unit]);
            if (textures[unit])
                ApplySampler(unit, state.samplerStates[unit]);
        }
        // The viewport and alpha test go in as tm_ uniforms; the binding sets its own uniforms
        // after.
        ApplyLayerUniforms(*program, glProgram, state);
        program->ApplyUniforms();
    }

    BindVertexInput(state, request, fixedFunction);
    const GLenum mode = PrimitiveMode(request.type);
    if (!request.indexed) {
        glDrawArrays(mode, static_cast<GLint>(request.startVertex), static_cast<GLsizei>(request.count));
    } else if (request.userIndices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_userIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(request.count) * request.userIndexSize,
            request.userIndices, GL_STREAM_DRAW);
        glDrawElements(mode, static_cast<GLsizei>(request.count),
            request.userIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    } else {
        IndexBuffer9* indices = state.indices;
        const GLuint buffer = BufferOf(indices);
        const UINT size = indices->IndexSize();
        // Triangles may be drawn in another order only when the state is order-free; then the
        // index range is drawn as 16-bit runs in a buffer of their own, each with indices relative
        // to its lowest vertex, so a run using vertices 1000-1200 draws indices 0-200 with base
        // vertex baseVertex + 1000.
        if (request.type == D3DPT_TRIANGLELIST && OrderFree(state)) {
            auto* gl = static_cast<GlBuffer*>(indices->gpu.get());
            // The run data hangs on the index buffer's GL object and is made on first use.
            if (!gl->runs)
                gl->runs = std::make_unique<GlIndexRuns>();
            if (const GlIndexRuns::Range* range
                = gl->runs->Find(indices->store, size, request.startIndex, request.count)) {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, range->buffer);
                for (const IndexRun& run : range->runs) {
                    glDrawRangeElementsBaseVertex(mode, 0, run.highest - run.lowest,
                        static_cast<GLsizei>(run.count), GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(run.first * sizeof(uint16_t)),
                        request.baseVertex + static_cast<GLint>(run.lowest));
                }
                return;
            }
        }
        // When no runs are found for the range, the plain indexed draw below is used.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        // startIndex becomes a byte offset: 100 16-bit indices in is offset 200.
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(request.count),
            size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(request.startIndex) * size),
            request.baseVertex);
    }
}

void GlBackend::ApplyLayerUniforms(ProgramBinding& program, GLuint glProgram, const DeviceState& state)
{
    // Locations are kept on the binding for one GL program; when its program changes they are
    // looked up again and every value is sent again.
    ProgramBinding::LayerUniforms& uniforms = program.layerUniforms;
    bool all = false;
    if (uniforms.program != glProgram) {
        uniforms = ProgramBinding::LayerUniforms();
        uniforms.program = glProgram;
        uniforms.viewport = glGetUniformLocation(glProgram, "tm_Viewport");
        uniforms.alphaTest = glGetUniformLocation(glProgram, "tm_AlphaTestState");
        all = true;
    }
    const D3DVIEWPORT9& vp = state.viewport;
    const float viewport[4] = {static_cast<float>(vp.X), static_cast<float>(vp.Y),
        static_cast<float>(vp.Width), static_cast<float>(vp.Height)};
    if (all || std::memcmp(viewport, uniforms.viewportValue, sizeof viewport) != 0) {
        glUniform4fv(uniforms.viewport, 1, viewport);
        std::memcpy(uniforms.viewportValue, viewport, sizeof viewport);
    }
    const DWORD* rs = state.renderStates;
    // Sent as (function, reference) floats, ALWAYS when the test is off: GREATER with reference
    // 0x80 gives (5, 128).
    const float alphaTest[2]
        = {static_cast<float>(rs[D3DRS_ALPHATESTENABLE] ? rs[D3DRS_ALPHAFUNC] : D3DCMP_ALWAYS),
            static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF)};
    if (all || std::memcmp(alphaTest, uniforms.alphaTestValue, sizeof alphaTest) != 0) {
        glUniform2fv(uniforms.alphaTest, 1, alphaTest);
        std::memcpy(uniforms.alphaTestValue, alphaTest, sizeof alphaTest);
    }
}

HRESULT GlBackend::StretchRect(Surface9* source, const RECT& sourceRect, Surface9* dest, const RECT& destRect,
    D3DTEXTUREFILTERTYPE filter)
{
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    // Each surface gets a framebuffer with it as the only colour target, and the blit copies
    // between them.
    FramebufferKey from;
    from.colour[0] = AttachmentOf(source);
    FramebufferKey to;
    to.colour[0] = AttachmentOf(dest);
    const GLuint read = m_context->Framebuffer(from);
    const GLuint draw = m_context->Framebuffer(to);
    if (!read || !draw)
        return D3DERR_INVALIDCALL;
    // Errors left by earlier calls are drained, so the check after the blit sees only its own.
    while (glGetError() != GL_NO_ERROR) { }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_masksChanged = true;
    // The read and draw bindings replaced the tracked framebuffer, so the next BindTargets binds
    // again; the colour mask changed here is put back at the next draw.
    m_boundFramebuffer = 0;
    glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, destRect.left,
        destRect.top, destRect.right, destRect.bottom, GL_COLOR_BUFFER_BIT,
        filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

bool GlBackend::ReadSurface(Surface9* surface, std::vector<uint8_t>* pixels)
{
    const size_t pitch = RowPitch(surface->Format(), surface->Width());
    // A surface with memory answers from it without any GL call.
    if (surface->HasMemory()) {
        pixels->assign(
            surface->Bits(), surface->Bits() + pitch * RowCount(surface->Format(), surface->Height()));
        return true;
    }
    const GlFormat* format = FindGlFormat(surface->Format());
    // Depth and compressed formats cannot be read back, and false is returned.
    if (!format || format->depth || format->compressed || !MakeCurrent())
        return false;
    FramebufferKey key;
    key.colour[0] = AttachmentOf(surface);
    const GLuint framebuffer = m_context->Framebuffer(key);
    if (!framebuffer)
        return false;
    // The buffer is pitch times height, so a 100 x 50 surface of 4-byte pixels takes 20000 bytes;
    // GL's row 0 is the surface's first row, so rows come out top first.
    pixels->assign(pitch * surface->Height(), 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, static_cast<GLsizei>(surface->Width()), static_cast<GLsizei>(surface->Height()),
        format->format, format->type, pixels->data());
    m_boundFramebuffer = 0;
    return true;
}

void GlBackend::Present(Surface9* backBuffer, const PresentTarget& target)
{
    if (!MakeCurrent())
        return;
    // Windowed devices give the back buffer's texture to the shared presenter, waiting for
    // vertical sync unless the interval is IMMEDIATE; headless devices only flush. Both then
    // throttle.
    if (target.window) {
        GLint level = 0;
        const GLuint texture = SurfaceTexture(backBuffer, &level);
        GlPresenter::Instance().PresentDevice(m_device, target, texture, backBuffer->Width(),
            backBuffer->Height(),
            m_device->PresentParameters().PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
        // The presenter used the context (and others); nothing GL holds is known any more.
        m_context->MakeCurrent();
        // Giving up the claim makes the MakeCurrent that follows see a new claimant and forget
        // every cached binding.
        m_context->Claim(nullptr);
        MakeCurrent();
    } else {
        glFlush();
    }
    Throttle();
}

void GlBackend::Throttle()
{
    // Like a swap chain, let at most a few frames queue up behind the one being built.
    m_frames.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    while (m_frames.size() > kFramesInFlight) {
        GLsync oldest = m_frames.front();
        m_frames.pop_front();
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 10'000'000'000ull);
        glDeleteSync(oldest);
    }
}

} // namespace platform::d3d9
