/*
 * Turns Direct3D fixed-function device state into a key holding only the choices that change
 * shader code, and turns a key into a GLSL 330 vertex and fragment shader pair.
 * MakeFixedFunctionKey reads render states, enabled lights, texture stage states and the vertex
 * layout, and maps values it does not know to fixed fallbacks so that equal states give equal key
 * bytes. GenerateFixedFunction writes the vertex stage (transform, blending, lighting, fog factor)
 * and the fragment stage (stage cascade, specular, fog, alpha test) from the key alone. The
 * uniform names written here must match the names the caller looks up after linking.
 */
#include "platform/d3d9/gl/FixedFunction.h"

#include "platform/d3d9/EffectBinding.h"

#include <cstring>
#include <sstream>

namespace platform::d3d9 {

namespace {

// The key's material source: 0 the material, 1 vertex colour 0, 2 vertex colour 1. A colour source
// falls back to the material when COLORVERTEX is off or the layout lacks that colour, so
// D3DMCS_COLOR2 without a second colour gives 0.
uint8_t SourceOf(DWORD source, bool colorVertex, const VertexLayout& layout)
{
    if (!colorVertex)
        return 0;
    if (source == D3DMCS_COLOR1 && layout.color0)
        return 1;
    if (source == D3DMCS_COLOR2 && layout.color1)
        return 2;
    return 0;
}

bool KnownOp(DWORD op)
{
    // Accepts SELECTARG1 through BLENDCURRENTALPHA except BLENDTEXTUREALPHAPM, so every accepted
    // op has a case in Operation.
    return op >= D3DTOP_SELECTARG1 && op <= D3DTOP_BLENDCURRENTALPHA && op != D3DTOP_BLENDTEXTUREALPHAPM;
}

bool UsesTexture(DWORD op, DWORD arg1, DWORD arg2)
{
    // BLENDTEXTUREALPHA reads the stage texture's alpha even when neither argument selects the
    // texture, so it needs the texture too.
    return (arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE || (arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE
        || op == D3DTOP_BLENDTEXTUREALPHA;
}

// GLSL for a stage argument (rgb or alpha part).
std::string Argument(uint8_t arg, int stage, bool alpha)
{
    // Builds the selected value, then wraps it: ALPHAREPLICATE spreads alpha before COMPLEMENT
    // inverts, so TEXTURE|ALPHAREPLICATE|COMPLEMENT at stage 1 gives (vec4(1.0) -
    // vec4(tex1.a)).rgb. Unknown selectors read zero.
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        value = "tex" + std::to_string(stage);
        break;
    case D3DTA_TFACTOR:
        value = "uTextureFactor";
        break;
    case D3DTA_SPECULAR:
        value = "vSpecular";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    default:
        value = "vec4(0.0)";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
        value = "vec4(" + value + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    return value + (alpha ? ".a" : ".rgb");
}

// GLSL for a stage operation on two arguments.
std::string Operation(uint8_t op, const std::string& a1, const std::string& a2, int stage, bool alpha)
{
    // The arguments already carry .rgb or .a, so the result has their width. The BLEND ops write
    // mix(a2, a1, f), which is a1 * f + a2 * (1 - f). Nothing is clamped here; the caller clamps
    // after each stage.
    const std::string part = alpha ? ".a" : ".rgb";
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + a1 + " + " + a2 + " - 0.5)";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", tex" + std::to_string(stage) + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTextureFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    default:
        return "current" + part;
    }
}

const char* Comparison(uint8_t func)
{
    // The condition under which a fragment survives, on alpha rounded to 0-255 like uAlphaRef.
    // NEVER discards everything; an unknown function, ALWAYS included, discards nothing.
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a < uAlphaRef";
    case D3DCMP_EQUAL:
        return "a == uAlphaRef";
    case D3DCMP_LESSEQUAL:
        return "a <= uAlphaRef";
    case D3DCMP_GREATER:
        return "a > uAlphaRef";
    case D3DCMP_NOTEQUAL:
        return "a != uAlphaRef";
    case D3DCMP_GREATEREQUAL:
        return "a >= uAlphaRef";
    default:
        return "true";
    }
}

std::string VertexShader(const FixedFunctionKey& key)
{
    std::ostringstream s;
    s << "#version 330 core\n" << VertexPrelude();
    // Attribute locations are fixed: position 0, blend weights 1, blend indices 2, normal 3,
    // colours 4 and 5, texture sets 6 to 13; attributes must be bound to the same numbers.
    s << "layout(location = 0) in vec4 aPosition;\n";
    // Weights are read only for two or more matrices, since the last weight is always derived from
    // the others.
    if (key.blendMatrices > 1)
        s << "layout(location = 1) in vec4 aBlendWeight;\n";
    if (key.blendIndexed)
        s << "layout(location = 2) in vec4 aBlendIndices;\n";
    if (key.normal)
        s << "layout(location = 3) in vec3 aNormal;\n";
    if (key.color0)
        s << "layout(location = 4) in vec4 aColor0;\n";
    if (key.color1)
        s << "layout(location = 5) in vec4 aColor1;\n";
    for (int set = 0; set < 8; ++set) {
        if (key.texCoordComponents[set])
            s << "layout(location = " << 6 + set << ") in vec4 aTexCoord" << set << ";\n";
    }
    // Flat shading takes one vertex's colours per primitive (the first, under the provoking-vertex
    // convention the backend sets). The fragment shader takes its qualifier from the same key, so
    // both stages match.
    const char* interpolation = key.flat ? "flat " : "";
    s << interpolation << "out vec4 vDiffuse;\n" << interpolation << "out vec4 vSpecular;\n";
    s << "out float vFog;\n";
    // All eight coordinate outputs are always declared (zero when absent), so a stage may select
    // any set.
    for (int set = 0; set < 8; ++set)
        s << "out vec2 vTexCoord" << set << ";\n";

    // Pre-transformed positions need no matrix or fog uniform.
    if (!key.positionT) {
        s << "uniform mat4 uProjection;\n";
        if (key.blendMatrices == 0)
            s << "uniform mat4 uWorldView;\nuniform mat3 uNormalMatrix;\n";
        else if (key.blendIndexed)
            s << "layout(std140) uniform Palette { mat4 uPalette[" << kWorldMatrices << "]; };\n";
        else
            s << "uniform mat4 uWorldViews[4];\n";
        s << "uniform vec4 uFog;\n"; // start, end, density
    }
    if (key.lighting) {
        s << "uniform vec4 uMaterialDiffuse;\nuniform vec4 uMaterialAmbient;\nuniform vec4 "
             "uMaterialSpecular;\n"
             "uniform vec4 uMaterialEmissive;\nuniform float uMaterialPower;\nuniform vec4 uAmbient;\n";
        // Light arrays are sized by the key's count, so a different number of enabled lights is a
        // different program; the guard avoids zero-length arrays.
        if (key.lightCount > 0) {
            const int n = key.lightCount;
            s << "uniform vec4 uLightDiffuse[" << n << "];\nuniform vec4 uLightSpecular[" << n
              << "];\nuniform vec4 uLightAmbient[" << n << "];\nuniform vec3 uLightPosition[" << n
              << "];\nuniform vec3 uLightDirection[" << n << "];\nuniform vec4 uLightAttenuation[" << n
              << "];\nuniform vec3 uLightSpot[" << n << "];\n";
        }
    }

    s << "void main()\n{\n";
    s << "    vec4 diffuseIn = " << (key.color0 ? "aColor0" : "vec4(1.0)") << ";\n";
    s << "    vec4 specularIn = " << (key.color1 ? "aColor1" : "vec4(0.0)") << ";\n";
    for (int set = 0; set < 8; ++set)
        s << "    vTexCoord" << set << " = "
          << (key.texCoordComponents[set] ? "aTexCoord" + std::to_string(set) + ".xy" : "vec2(0.0)") << ";\n";

    if (key.positionT) {
        s << "    gl_Position = tm_ClipFromScreen(aPosition);\n";
        s << "    vDiffuse = diffuseIn;\n    vSpecular = specularIn;\n";
        // For pre-transformed vertices the key always holds fog 0 or 4, so the only fog is the one
        // from the specular alpha.
        s << "    vFog = " << (key.fog == 4 && key.color1 ? "specularIn.a" : "1.0") << ";\n}\n";
        return s.str();
    }

    // A three-component position gets w = 1; only a four-component one keeps its own w.
    s << "    vec4 position = vec4(aPosition.xyz, " << (key.positionComponents == 4 ? "aPosition.w" : "1.0")
      << ");\n";
    s << "    vec3 normal = " << (key.normal ? "aNormal" : "vec3(0.0)") << ";\n";
    if (key.blendMatrices == 0) {
        // Matrices arrive as Direct3D's row-vector matrices read column-major, so GLSL sees their
        // transposes and matrix * vector equals Direct3D's vector * matrix.
        s << "    vec4 eye = uWorldView * position;\n    vec3 n = uNormalMatrix * normal;\n";
    } else {
        // As in Direct3D the vertex gives the first n - 1 weights and the last is 1 minus their
        // sum: with three matrices and weights 0.2 and 0.3, the third gets 0.5.
        s << "    float weights[4];\n    float last = 1.0;\n";
        for (int i = 0; i + 1 < key.blendMatrices; ++i)
            s << "    weights[" << i << "] = aBlendWeight[" << i << "];\n    last -= weights[" << i << "];\n";
        s << "    weights[" << key.blendMatrices - 1 << "] = last;\n";
        s << "    vec4 eye = vec4(0.0);\n    vec3 n = vec3(0.0);\n";
        for (int i = 0; i < key.blendMatrices; ++i) {
            // Each index is rounded from the float attribute, so an index byte of 7 picks
            // uPalette[7].
            const std::string matrix = key.blendIndexed
                ? "uPalette[int(aBlendIndices[" + std::to_string(i) + "] + 0.5)]"
                : "uWorldViews[" + std::to_string(i) + "]";
            s << "    { mat4 m = " << matrix << "; eye += weights[" << i
              << "] * (m * position); n += weights[" << i << "] * (mat3(m) * normal); }\n";
        }
    }
    s << "    gl_Position = tm_ClipFromD3D(uProjection * eye);\n";
    if (key.normalizeNormals)
        s << "    if (dot(n, n) > 0.0) n = normalize(n);\n";

    // Each material colour comes from the material uniform or from a vertex colour, as SourceOf
    // chose.
    if (key.lighting) {
        auto source = [](uint8_t which, const char* material) {
            return which == 1 ? std::string("diffuseIn")
                : which == 2  ? std::string("specularIn")
                              : std::string(material);
        };
        s << "    vec4 md = " << source(key.diffuseSource, "uMaterialDiffuse") << ";\n";
        s << "    vec4 ma = " << source(key.ambientSource, "uMaterialAmbient") << ";\n";
        s << "    vec4 ms = " << source(key.specularSource, "uMaterialSpecular") << ";\n";
        s << "    vec4 me = " << source(key.emissiveSource, "uMaterialEmissive") << ";\n";
        s << "    vec3 diffuseSum = vec3(0.0);\n    vec3 ambientSum = vec3(0.0);\n    vec3 specularSum = "
             "vec3(0.0);\n";
        // Without LOCALVIEWER the viewer lies along -z in eye space, the same direction for every
        // vertex.
        s << "    vec3 toEye = " << (key.localViewer ? "-normalize(eye.xyz)" : "vec3(0.0, 0.0, -1.0)")
          << ";\n";
        for (int i = 0; i < key.lightCount; ++i) {
            const std::string k = "[" + std::to_string(i) + "]";
            s << "    {\n        vec3 l;\n        float attenuation = 1.0;\n";
            // Light directions arrive in eye space, normalized; the vector toward the light is
            // their negation, and directional lights never attenuate.
            if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
                s << "        l = -uLightDirection" << k << ";\n";
            } else {
                // l is the unit vector toward the light (+z when the vertex sits on it).
                // Attenuation is 1/(a0 + a1 d + a2 d^2), 0 beyond the range in a.w, and 1 when the
                // denominator is not positive: with (1, 0.5, 0) at d = 2 it is 0.5.
                s << "        vec3 d = uLightPosition" << k
                  << " - eye.xyz;\n        float distance = length(d);\n"
                  << "        l = distance > 0.0 ? d / distance : vec3(0.0, 0.0, 1.0);\n"
                  << "        vec4 a = uLightAttenuation" << k << ";\n"
                  << "        float denominator = a.x + a.y * distance + a.z * distance * distance;\n"
                  << "        attenuation = distance > a.w ? 0.0 : (denominator > 0.0 ? 1.0 / denominator : "
                     "1.0);\n";
                if (key.lightTypes[i] == D3DLIGHT_SPOT) {
                    // uLightSpot holds cos(theta/2), cos(phi/2) and falloff: 1 inside the inner
                    // cone, 0 outside the outer, and between them the normalized position raised
                    // to falloff, so halfway with falloff 1 gives 0.5.
                    s << "        vec3 spot = uLightSpot" << k << ";\n"
                      << "        float rho = dot(-l, uLightDirection" << k << ");\n"
                      << "        float factor = rho > spot.x ? 1.0 : (rho <= spot.y ? 0.0 : "
                         "pow(max((rho - spot.y) / max(spot.x - spot.y, 1e-6), 0.0), spot.z));\n"
                      << "        attenuation *= factor;\n";
                }
            }
            s << "        float nDotL = max(dot(n, l), 0.0);\n"
              << "        diffuseSum += attenuation * nDotL * uLightDiffuse" << k << ".rgb;\n"
              << "        ambientSum += attenuation * uLightAmbient" << k << ".rgb;\n";
            // Blinn half-vector highlights, skipped where the surface faces away from the light.
            if (key.specular) {
                s << "        if (nDotL > 0.0) {\n            vec3 h = normalize(l + toEye);\n"
                  << "            specularSum += attenuation * pow(max(dot(n, h), 0.0), uMaterialPower) * "
                     "uLightSpecular"
                  << k << ".rgb;\n        }\n";
            }
            s << "    }\n";
        }
        // Emissive, plus ambient (global and per light) times material ambient, plus diffuse;
        // alpha is the diffuse source's alone.
        s << "    vDiffuse = clamp(vec4(me.rgb + ma.rgb * (uAmbient.rgb + ambientSum) + md.rgb * diffuseSum, "
             "md.a), 0.0, "
             "1.0);\n";
        s << "    vSpecular = clamp(vec4(ms.rgb * specularSum, ms.a), 0.0, 1.0);\n";
    } else {
        s << "    vDiffuse = diffuseIn;\n    vSpecular = specularIn;\n";
    }

    // vFog is 1 for no fog and falls toward 0. LINEAR runs from start (x) to end (y): with 10 and
    // 110, distance 60 gives 0.5, and equal start and end give 1. EXP and EXP2 use the density in
    // z. Values are not clamped here.
    switch (key.fog) {
    case 0:
        s << "    vFog = 1.0;\n";
        break;
    case 4:
        // Fog given by the vertex: the specular alpha (no fog without a specular colour).
        s << "    vFog = " << (key.color1 ? "specularIn.a" : "1.0") << ";\n";
        break;
    default:
        s << "    float fogDistance = " << (key.rangeFog ? "length(eye.xyz)" : "abs(eye.z)") << ";\n";
        if (key.fog == D3DFOG_LINEAR)
            s << "    vFog = uFog.y != uFog.x ? (uFog.y - fogDistance) / (uFog.y - uFog.x) : 1.0;\n";
        else if (key.fog == D3DFOG_EXP)
            s << "    vFog = exp(-uFog.z * fogDistance);\n";
        else
            s << "    vFog = exp(-(uFog.z * fogDistance) * (uFog.z * fogDistance));\n";
        break;
    }
    s << "}\n";
    return s.str();
}

// The stages run in order, each reading current (first the interpolated diffuse) and writing a new
// clamped current; a stage without a bound texture reads its texture as white.
std::string FragmentShader(const FixedFunctionKey& key)
{
    std::ostringstream s;
    s << "#version 330 core\n";
    const char* interpolation = key.flat ? "flat " : "";
    s << interpolation << "in vec4 vDiffuse;\n" << interpolation << "in vec4 vSpecular;\n";
    s << "in float vFog;\n";
    for (int set = 0; set < 8; ++set)
        s << "in vec2 vTexCoord" << set << ";\n";
    // Only stages that sample get a sampler; uTextureN is later set to unit N, so stage N's
    // texture must be bound to unit N.
    for (int stage = 0; stage < key.stageCount; ++stage) {
        if (key.stages[stage].hasTexture)
            s << "uniform sampler2D uTexture" << stage << ";\n";
    }
    s << "uniform vec4 uTextureFactor;\nuniform vec4 uFogColor;\nuniform float uAlphaRef;\n";
    s << "layout(location = 0) out vec4 oColor;\n";
    s << "void main()\n{\n    vec4 current = vDiffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const FixedFunctionKey::Stage& st = key.stages[stage];
        s << "    {\n";
        s << "        vec4 tex" << stage << " = "
          << (st.hasTexture ? "texture(uTexture" + std::to_string(stage) + ", vTexCoord"
                         + std::to_string(st.texCoordSet) + ")"
                            : std::string("vec4(1.0)"))
          << ";\n";
        s << "        vec3 colour = "
          << Operation(st.colorOp, Argument(st.colorArg1, stage, false), Argument(st.colorArg2, stage, false),
                 stage, false)
          << ";\n";
        // A disabled alpha op passes the previous alpha through while the colour op still runs.
        if (st.alphaOp == D3DTOP_DISABLE)
            s << "        float alpha = current.a;\n";
        else
            s << "        float alpha = "
              << Operation(st.alphaOp, Argument(st.alphaArg1, stage, true),
                     Argument(st.alphaArg2, stage, true), stage, true)
              << ";\n";
        // Clamping after each stage keeps results such as MODULATE4X within 0-1 before the next
        // stage reads them.
        s << "        current = clamp(vec4(colour, alpha), 0.0, 1.0);\n    }\n";
    }
    s << "    vec4 result = current;\n";
    // Specular is added after all stages and before fog.
    if (key.specular)
        s << "    result.rgb = clamp(result.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    // Clamping here also covers vertex fog outside 0-1, such as linear fog past the end distance.
    if (key.fog)
        s << "    result.rgb = mix(uFogColor.rgb, result.rgb, clamp(vFog, 0.0, 1.0));\n";
    if (key.alphaFunc) {
        // Rounds alpha to the 0-255 scale of the reference: alpha 0.5 gives 128.
        s << "    float a = floor(result.a * 255.0 + 0.5);\n";
        s << "    if (!(" << Comparison(key.alphaFunc) << ")) discard;\n";
    }
    s << "    oColor = result;\n}\n";
    return s.str();
}

} // namespace

FixedFunctionKey MakeFixedFunctionKey(
    const DeviceState& state, const VertexLayout& layout, DWORD* lightIndices)
{
    FixedFunctionKey key;
    // Bytes() compares raw bytes, so padding and unused light and stage slots must be zero for
    // equal states to find the same cached program.
    std::memset(&key, 0, sizeof key);
    const DWORD* rs = state.renderStates;

    key.positionT = layout.positionT;
    key.positionComponents = static_cast<uint8_t>(layout.positionComponents);
    key.normal = layout.normal;
    key.color0 = layout.color0;
    key.color1 = layout.color1;
    for (int set = 0; set < 8; ++set)
        key.texCoordComponents[set] = static_cast<uint8_t>(layout.texCoordComponents[set]);

    // Blending, lighting and normal normalization apply only to untransformed vertices; for
    // pre-transformed ones these fields stay zero.
    if (!layout.positionT) {
        const DWORD blend = rs[D3DRS_VERTEXBLEND];
        const bool indexed = rs[D3DRS_INDEXEDVERTEXBLENDENABLE] != FALSE && layout.blendIndices;
        // 1WEIGHTS to 3WEIGHTS mean 2 to 4 matrices; 0WEIGHTS with indexed blending means one
        // palette matrix per vertex. Anything else, 0WEIGHTS without indices included, turns
        // blending off.
        if (blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS)
            key.blendMatrices = static_cast<uint8_t>(blend + 1);
        else if (blend == D3DVBF_0WEIGHTS && indexed)
            key.blendMatrices = 1;
        key.blendIndexed = key.blendMatrices > 0 && indexed;

        key.lighting = rs[D3DRS_LIGHTING] != FALSE;
        if (key.lighting) {
            // Enabled lights are taken in the container's order, at most kMaxActiveLights of them;
            // their indices are written beside the key so the uniform upload can find each light,
            // and further enabled lights are left out.
            for (const auto& entry : state.lights) {
                if (!entry.second.enabled || key.lightCount == kMaxActiveLights)
                    continue;
                lightIndices[key.lightCount] = entry.first;
                key.lightTypes[key.lightCount++] = static_cast<uint8_t>(entry.second.light.Type);
            }
            key.localViewer = rs[D3DRS_LOCALVIEWER] != FALSE;
            key.specular = rs[D3DRS_SPECULARENABLE] != FALSE;
            const bool colorVertex = rs[D3DRS_COLORVERTEX] != FALSE;
            key.diffuseSource = SourceOf(rs[D3DRS_DIFFUSEMATERIALSOURCE], colorVertex, layout);
            key.ambientSource = SourceOf(rs[D3DRS_AMBIENTMATERIALSOURCE], colorVertex, layout);
            key.specularSource = SourceOf(rs[D3DRS_SPECULARMATERIALSOURCE], colorVertex, layout);
            key.emissiveSource = SourceOf(rs[D3DRS_EMISSIVEMATERIALSOURCE], colorVertex, layout);
        }
        key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != FALSE;
    }
    // The specular colour is added whenever specular is on, lit or not.
    key.specular = rs[D3DRS_SPECULARENABLE] != FALSE;

    if (rs[D3DRS_FOGENABLE]) {
        // Table fog is used when set, else vertex fog. Pre-transformed vertices and any mode
        // outside EXP to LINEAR, both modes NONE included, get fog 4, taken from the specular
        // alpha.
        DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        if (layout.positionT || mode < D3DFOG_EXP || mode > D3DFOG_LINEAR)
            key.fog = 4;
        else
            key.fog = static_cast<uint8_t>(mode);
        key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != FALSE;
    }
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    // ALWAYS leaves alphaFunc 0 (no test); an out-of-range function is stored as ALWAYS, which
    // never discards.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS)
        key.alphaFunc = static_cast<uint8_t>(
            rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER && rs[D3DRS_ALPHAFUNC] <= D3DCMP_ALWAYS ? rs[D3DRS_ALPHAFUNC]
                                                                                        : D3DCMP_ALWAYS);

    // Stages are taken until the first disabled or unknown colour op, so stageCount is the length
    // of that run and no later stage is ever drawn.
    for (unsigned stage = 0; stage < kTextureStages; ++stage) {
        const DWORD* ss = state.stageStates[stage];
        const DWORD colorOp = ss[D3DTSS_COLOROP];
        if (colorOp == D3DTOP_DISABLE || !KnownOp(colorOp))
            break;
        FixedFunctionKey::Stage& st = key.stages[stage];
        st.colorOp = static_cast<uint8_t>(colorOp);
        st.colorArg1 = static_cast<uint8_t>(ss[D3DTSS_COLORARG1]);
        st.colorArg2 = static_cast<uint8_t>(ss[D3DTSS_COLORARG2]);
        const DWORD alphaOp = ss[D3DTSS_ALPHAOP];
        st.alphaOp = static_cast<uint8_t>(KnownOp(alphaOp) ? alphaOp : D3DTOP_DISABLE);
        st.alphaArg1 = static_cast<uint8_t>(ss[D3DTSS_ALPHAARG1]);
        st.alphaArg2 = static_cast<uint8_t>(ss[D3DTSS_ALPHAARG2]);
        // Only the low three bits are kept, so texture-coordinate generation flags in the upper
        // bits are dropped and the set stays within 0-7.
        st.texCoordSet = static_cast<uint8_t>(ss[D3DTSS_TEXCOORDINDEX] & 7);
        const bool needsTexture = UsesTexture(colorOp, ss[D3DTSS_COLORARG1], ss[D3DTSS_COLORARG2])
            || (st.alphaOp != D3DTOP_DISABLE
                && UsesTexture(alphaOp, ss[D3DTSS_ALPHAARG1], ss[D3DTSS_ALPHAARG2]));
        // A stage that needs a texture but has none gets hasTexture 0 and samples white.
        st.hasTexture = needsTexture && state.textures[stage] != nullptr;
        key.stageCount = static_cast<uint8_t>(stage + 1);
    }
    return key;
}

ShaderSource GenerateFixedFunction(const FixedFunctionKey& key)
{
    return {VertexShader(key), FragmentShader(key)};
}

} // namespace platform::d3d9
