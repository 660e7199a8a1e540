// The effect's making, lifetime, handles and descriptions.

#include "platform/d3dx9/effect/Effect.h"

#include "platform/d3d9/EffectBinding.h"

#include <functional>
#include <map>
#include <new>
#include <set>
#include <tuple>

namespace platform::d3dx9 {

namespace {

// Helpers every stage of every effect may call.
const char* kVertexHelpers = R"(
// The four bytes of a D3DCOLOR vertex element (as given to the shader, x = red) in memory order:
// what blend indices stored as a colour hold.
ivec4 tm_ColorToUbyte4(vec4 c)
{
    return ivec4(c.zyxw * 255.001953);
}
)";

// Maps a parameter type to the GLSL uniform type declared for it. Every float matrix becomes mat4,
// whatever its rows and columns, and a float vector of n columns becomes vecn. Bool and Int map to
// a scalar whatever their columns. Any other base type gives an empty string, so StageSource
// declares no uniform for it.
std::string GlslType(const ValueType& type)
{
    switch (type.base) {
    case BaseType::Bool:
        return "bool";
    case BaseType::Int:
        return "int";
    case BaseType::Float:
        return type.IsMatrix() ? "mat4" : type.columns == 1 ? "float" : "vec" + std::to_string(type.columns);
    case BaseType::Sampler:
        return "sampler2D";
    default:
        return "";
    }
}

} // namespace

// Holds a reference on the device, and on the pool when one is given, for the effect's whole life;
// the destructor releases both.
Effect::Effect(IDirect3DDevice9* device, EffectSource&& source, EffectPool* pool)
    : m_device(device), m_pool(pool), m_source(std::move(source))
{
    m_device->AddRef();
    if (m_pool)
        m_pool->AddRef();
}

// An effect destroyed between Begin and End first unbinds its program and releases what Begin
// saved. Programs, uniforms and values are cleared before the pool and device are released, so
// they are destroyed while those still exist.
Effect::~Effect()
{
    if (m_begun) {
        platform::d3d9::BindProgram(m_device, nullptr);
        ReleaseSaved();
    }
    m_programs.clear();
    m_uniformSources.clear();
    m_parameters.clear();
    if (m_pool)
        m_pool->Release();
    m_device->Release();
}

// Returns the built effect, or nullptr with *errors filled by Build. On a failed allocation the
// half-made effect is released and the exception passes on to the caller.
Effect* Effect::Create(IDirect3DDevice9* device, EffectSource&& source, const std::string& sourceName,
    const D3DXMACRO* defines, EffectPool* pool, std::string* errors)
{
    Effect* effect = new Effect(device, std::move(source), pool);
    bool built = false;
    try {
        built = effect->Build(sourceName, defines, errors);
    } catch (const std::bad_alloc&) {
        effect->Release();
        throw;
    }
    if (!built) {
        effect->Release();
        return nullptr;
    }
    return effect;
}

// Two passes run over the parameters. The first gives each numeric or texture parameter a value,
// either shared through the pool or a private copy of its defaults. It also numbers samplers with
// consecutive units and indexes textures by name. The second links samplers to their textures and
// lists the uniforms the programs set. Techniques and passes follow, each linking its programs.
bool Effect::Build(const std::string& sourceName, const D3DXMACRO* defines, std::string* errors)
{
    // Maps a texture's name to its parameter index; the keys view names held in m_source.
    std::map<std::string_view, int> textures;
    int unit = 0;
    for (const ParameterSource& source : m_source.parameters) {
        Parameter parameter;
        parameter.source = &source;
        if (source.type.IsNumeric() || source.type.base == BaseType::Texture) {
            if (source.shared && m_pool) {
                std::string error;
                parameter.value = m_pool->Share(source, &error);
                // A pool that cannot share the parameter fails the whole build, with the pool's
                // message in the file(line): error: form.
                if (!parameter.value) {
                    *errors = sourceName + "(" + std::to_string(source.line) + "): error: " + error;
                    return false;
                }
            } else {
                parameter.value = std::make_shared<ParameterValue>();
                parameter.value->words = source.defaults;
            }
        }
        if (source.type.base == BaseType::Texture)
            textures[source.name] = static_cast<int>(m_parameters.size());
        if (source.type.base == BaseType::Sampler)
            parameter.unit = unit++;
        // The annotations of all objects sit in one flat list. firstAnnotation is where this
        // object's run starts, so its i-th annotation is m_annotations[firstAnnotation + i].
        parameter.firstAnnotation = static_cast<int>(m_annotations.size());
        for (const Annotation& annotation : source.annotations)
            m_annotations.push_back(&annotation);
        // A later parameter with the same name takes over the name lookup.
        m_parameterByName[source.name] = static_cast<int>(m_parameters.size());
        m_parameters.push_back(std::move(parameter));
    }
    for (Parameter& parameter : m_parameters) {
        const ParameterSource& source = *parameter.source;
        // Resolved after the first loop, so a sampler may name a texture declared after it.
        if (source.type.base == BaseType::Sampler && !source.texture.empty())
            parameter.texture = textures[source.texture];
        // Only numeric values and samplers become uniforms, and a sampler's uniform carries its
        // texture unit.
        if (source.type.IsNumeric() || source.type.base == BaseType::Sampler)
            m_uniformSources.push_back({source.name, source.type, parameter.value, parameter.unit});
    }

    // Passes that share the vertex function, the pixel function and the framebuffer-fetch choice
    // link a single program. The map points them all at it, while m_programs owns it.
    std::map<std::tuple<std::string, std::string, bool>, PassProgram*> programs;
    for (const TechniqueSource& techniqueSource : m_source.techniques) {
        Technique technique;
        technique.source = &techniqueSource;
        // A technique that needs what the device lacks is kept (its annotations and passes can be
        // read) but has no programs: it does not validate and its passes cannot begin.
        const bool fetch = RequiresFramebufferFetch(techniqueSource);
        technique.valid = !fetch || platform::d3d9::HasFramebufferFetch(m_device);
        technique.firstPass = static_cast<int>(m_passes.size());
        technique.firstAnnotation = static_cast<int>(m_annotations.size());
        for (const Annotation& annotation : techniqueSource.annotations)
            m_annotations.push_back(&annotation);
        // Collects every render state set by any pass of the technique, without duplicates and in
        // enum order, for renderStates.
        std::set<D3DRENDERSTATETYPE> states;
        for (const PassSource& passSource : techniqueSource.passes) {
            Pass pass;
            pass.source = &passSource;
            pass.firstAnnotation = static_cast<int>(m_annotations.size());
            for (const Annotation& annotation : passSource.annotations)
                m_annotations.push_back(&annotation);
            for (const RenderStateValue& state : passSource.states)
                states.insert(state.state);
            // A pass without a vertex function, and every pass of a technique that is not valid,
            // keeps a null program.
            if (!passSource.vertexFunction.empty() && technique.valid) {
                technique.usesSamplers = true;
                const auto key = std::make_tuple(passSource.vertexFunction, passSource.pixelFunction, fetch);
                auto found = programs.find(key);
                if (found == programs.end()) {
                    auto program = std::make_unique<PassProgram>(m_device,
                        StageSource(GlslStage::Vertex, passSource.vertexFunction, defines, fetch),
                        StageSource(GlslStage::Fragment, passSource.pixelFunction, defines, fetch),
                        &m_uniformSources);
                    std::string log;
                    // The first program that fails to link fails the whole effect. The message
                    // names the technique, its two functions and the GLSL log.
                    if (!program->Link(&log)) {
                        *errors = sourceName + "(" + std::to_string(passSource.line)
                            + "): error: the GLSL of technique \"" + techniqueSource.name + "\" ("
                            + passSource.vertexFunction + ", " + passSource.pixelFunction
                            + ") does not compile:\n" + log;
                        return false;
                    }
                    // The map keeps a raw pointer, while ownership moves into m_programs, whose
                    // unique_ptrs keep each address stable as the vector grows.
                    found = programs.emplace(key, program.get()).first;
                    m_programs.push_back(std::move(program));
                }
                pass.program = found->second;
            }
            // The passes of all techniques go in one list. A technique's passes start at firstPass
            // and run for as many as its source has.
            m_passes.push_back(pass);
        }
        technique.renderStates.assign(states.begin(), states.end());
        m_techniqueByName[techniqueSource.name] = static_cast<int>(m_techniques.size());
        m_techniques.push_back(std::move(technique));
    }

    // Handles are addresses inside one zeroed block, one byte each for parameters, annotations,
    // techniques and passes, in that order. With 3, 5, 2 and 4 of them the block has 14 bytes plus
    // the one extra.
    m_handleCount = m_parameters.size() + m_annotations.size() + m_techniques.size() + m_passes.size();
    m_handleBytes = std::make_unique<char[]>(m_handleCount + 1); // zeroed
    // The first technique is current by default, and -1 marks an effect with none.
    m_technique = m_techniques.empty() ? -1 : 0;
    return true;
}

bool Effect::RequiresFramebufferFetch(const TechniqueSource& technique)
{
    for (const Annotation& annotation : technique.annotations) {
        if (annotation.name == "Requires" && annotation.text == "FramebufferFetch")
            return true;
    }
    return false;
}

// Builds one stage's GLSL in a fixed order: version, extension and macros, the device's prelude,
// the vertex helpers, a uniform per parameter, the effect's blocks for this stage, then a main
// that calls the entry function.
std::string Effect::StageSource(
    GlslStage stage, const std::string& function, const D3DXMACRO* defines, bool framebufferFetch) const
{
    const bool vertex = stage == GlslStage::Vertex;
    std::string text = "#version 330 core\n";
    // The extension must come before anything else of the shader; the macro lets the effect's
    // blocks declare their outputs for reading.
    if (framebufferFetch)
        text += std::string(vertex ? "" : "#extension GL_EXT_shader_framebuffer_fetch : require\n")
            + "#define TM_FRAMEBUFFER_FETCH 1\n";
    // Lets a block keep code that only one entry may hold (a fragment program that writes its
    // depth) out of the others.
    text += "#define TM_MAIN_" + function + " 1\n";
    // The list ends at the first entry with a null Name, and a null Definition defines the macro
    // as empty.
    for (const D3DXMACRO* macro = defines; macro && macro->Name; ++macro)
        text += std::string("#define ") + macro->Name + " " + (macro->Definition ? macro->Definition : "")
            + "\n";
    text += vertex ? platform::d3d9::VertexPrelude() : platform::d3d9::FragmentPrelude();
    if (vertex)
        text += kVertexHelpers;
    text += "// The effect's parameters\n";
    // Every stage declares every parameter that has a GLSL type, whether or not that stage reads
    // it.
    for (const ParameterSource& parameter : m_source.parameters) {
        const std::string type = GlslType(parameter.type);
        if (type.empty())
            continue;
        text += "uniform " + type + " " + parameter.name;
        // An array parameter of 4 elements is declared as name[4].
        if (parameter.type.elements)
            text += "[" + std::to_string(parameter.type.elements) + "]";
        text += ";\n";
    }
    for (const GlslBlock& block : m_source.blocks) {
        if (block.stage != GlslStage::Common && block.stage != stage)
            continue;
        // Messages of the GLSL compiler give the lines of the effect file.
        text += "#line " + std::to_string(block.line) + "\n" + block.text + "\n";
    }
    // The entry is called by name, so for an entry named VSMain, main() simply calls VSMain().
    text += "void main()\n{\n    " + function + "();\n}\n";
    return text;
}

// All three identifiers give the same object, cast to ID3DXEffect and with a new reference; any
// other identifier clears *object.
HRESULT Effect::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXBaseEffect || riid == IID_ID3DXEffect) {
        AddRef();
        *object = static_cast<ID3DXEffect*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Effect::AddRef()
{
    return ++m_refs;
}

// The effect deletes itself when the count reaches 0, so nothing may touch it after the Release
// that returns 0.
ULONG Effect::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// ----- handles

D3DXHANDLE Effect::HandleOf(HandleKind kind, size_t index) const
{
    // The fallthrough adds up the sizes of the kinds laid out before this one. With 3 parameters,
    // 5 annotations and 2 techniques, pass 1 sits at byte 3 + 5 + 2 + 1 = 11.
    size_t base = 0;
    switch (kind) {
    case HandleKind::Pass:
        base += m_techniques.size();
        [[fallthrough]];
    case HandleKind::Technique:
        base += m_annotations.size();
        [[fallthrough]];
    case HandleKind::Annotation:
        base += m_parameters.size();
        [[fallthrough]];
    case HandleKind::Parameter:
        break;
    }
    return m_handleBytes.get() + base + index;
}

// Undoes HandleOf by subtracting each kind's size in layout order. With the sizes above, byte 11
// passes 3, 5 and 2 and lands on pass 1. A pointer outside the block gives false.
bool Effect::Decode(D3DXHANDLE handle, HandleKind* kind, size_t* index) const
{
    const char* begin = m_handleBytes.get();
    const std::less<const char*> less;
    // std::less gives a total order even for pointers into other objects, where the built-in < is
    // unspecified, so a name string passed as a handle simply fails this test.
    if (!handle || less(handle, begin) || !less(handle, begin + m_handleCount))
        return false;
    size_t at = static_cast<size_t>(handle - begin);
    const size_t sizes[] = {m_parameters.size(), m_annotations.size(), m_techniques.size(), m_passes.size()};
    const HandleKind kinds[]
        = {HandleKind::Parameter, HandleKind::Annotation, HandleKind::Technique, HandleKind::Pass};
    for (int i = 0; i < 4; ++i) {
        if (at < sizes[i]) {
            *kind = kinds[i];
            *index = at;
            return true;
        }
        at -= sizes[i];
    }
    return false;
}

// A handle is either one of the effect's handle bytes or a name. A handle byte of another kind
// gives -1 instead of falling back to a name lookup.
int Effect::FindParameter(D3DXHANDLE handle) const
{
    if (!handle)
        return -1;
    HandleKind kind;
    size_t index;
    if (Decode(handle, &kind, &index))
        return kind == HandleKind::Parameter ? static_cast<int>(index) : -1;
    auto found = m_parameterByName.find(std::string_view(handle));
    return found == m_parameterByName.end() ? -1 : found->second;
}

// Works as FindParameter does, for techniques.
int Effect::FindTechnique(D3DXHANDLE handle) const
{
    if (!handle)
        return -1;
    HandleKind kind;
    size_t index;
    if (Decode(handle, &kind, &index))
        return kind == HandleKind::Technique ? static_cast<int>(index) : -1;
    auto found = m_techniqueByName.find(std::string_view(handle));
    return found == m_techniqueByName.end() ? -1 : found->second;
}

// An annotation gives its type, words and text. A parameter gives its type, plus its words only
// when it is numeric and has a value. Anything else leaves the view empty.
Effect::ValueView Effect::View(D3DXHANDLE handle) const
{
    ValueView view;
    HandleKind kind;
    size_t index;
    if (Decode(handle, &kind, &index) && kind == HandleKind::Annotation) {
        const Annotation& annotation = *m_annotations[index];
        view.type = &annotation.type;
        view.words = annotation.words.data();
        view.text = &annotation.text;
        return view;
    }
    const int parameter = FindParameter(handle);
    if (parameter >= 0) {
        const Parameter& p = m_parameters[static_cast<size_t>(parameter)];
        view.type = &p.source->type;
        if (p.value && p.source->type.IsNumeric())
            view.words = p.value->words.data();
    }
    return view;
}

// Only top-level parameters are reachable, so any non-null parent gives nullptr.
D3DXHANDLE Effect::GetParameter(D3DXHANDLE parent, UINT index)
{
    if (parent || index >= m_parameters.size())
        return nullptr;
    return HandleOf(HandleKind::Parameter, index);
}

D3DXHANDLE Effect::GetParameterByName(D3DXHANDLE parent, LPCSTR name)
{
    if (parent || !name)
        return nullptr;
    auto found = m_parameterByName.find(std::string_view(name));
    return found == m_parameterByName.end()
        ? nullptr
        : HandleOf(HandleKind::Parameter, static_cast<size_t>(found->second));
}

D3DXHANDLE Effect::GetTechniqueByName(LPCSTR name)
{
    if (!name)
        return nullptr;
    auto found = m_techniqueByName.find(std::string_view(name));
    return found == m_techniqueByName.end()
        ? nullptr
        : HandleOf(HandleKind::Technique, static_cast<size_t>(found->second));
}

// index counts within the technique and becomes an index in the flat pass list once firstPass is
// added.
D3DXHANDLE Effect::GetPass(D3DXHANDLE technique, UINT index)
{
    const int t = FindTechnique(technique);
    if (t < 0 || index >= m_techniques[static_cast<size_t>(t)].source->passes.size())
        return nullptr;
    return HandleOf(
        HandleKind::Pass, static_cast<size_t>(m_techniques[static_cast<size_t>(t)].firstPass) + index);
}

// object may be a parameter, technique or pass handle, or a name. A name is tried as a parameter
// first, so a technique that shares a parameter's name cannot be reached by name here.
D3DXHANDLE Effect::GetAnnotationByName(D3DXHANDLE object, LPCSTR name)
{
    if (!object || !name)
        return nullptr;
    HandleKind kind;
    size_t index;
    if (!Decode(object, &kind, &index)) {
        // A name: a parameter's, else a technique's.
        int found = FindParameter(object);
        kind = HandleKind::Parameter;
        if (found < 0) {
            found = FindTechnique(object);
            kind = HandleKind::Technique;
        }
        if (found < 0)
            return nullptr;
        index = static_cast<size_t>(found);
    }
    size_t first = 0;
    const std::vector<Annotation>* annotations = nullptr;
    switch (kind) {
    case HandleKind::Parameter:
        first = static_cast<size_t>(m_parameters[index].firstAnnotation);
        annotations = &m_parameters[index].source->annotations;
        break;
    case HandleKind::Technique:
        first = static_cast<size_t>(m_techniques[index].firstAnnotation);
        annotations = &m_techniques[index].source->annotations;
        break;
    case HandleKind::Pass:
        first = static_cast<size_t>(m_passes[index].firstAnnotation);
        annotations = &m_passes[index].source->annotations;
        break;
    // Annotations carry no annotations of their own.
    case HandleKind::Annotation:
        return nullptr;
    }
    for (size_t i = 0; i < annotations->size(); ++i) {
        if ((*annotations)[i].name == name)
            return HandleOf(HandleKind::Annotation, first + i);
    }
    return nullptr;
}

namespace {

// Fills in the type, the class and the sizes. Matrices report D3DXPC_MATRIX_ROWS, and Bytes is
// four per word counted by type.Words().
void DescribeType(const ValueType& type, D3DXPARAMETER_DESC* desc)
{
    switch (type.base) {
    case BaseType::Bool:
        desc->Type = D3DXPT_BOOL;
        break;
    case BaseType::Int:
        desc->Type = D3DXPT_INT;
        break;
    case BaseType::Float:
        desc->Type = D3DXPT_FLOAT;
        break;
    case BaseType::String:
        desc->Type = D3DXPT_STRING;
        break;
    case BaseType::Texture:
        desc->Type = D3DXPT_TEXTURE;
        break;
    case BaseType::Sampler:
        desc->Type = D3DXPT_SAMPLER2D;
        break;
    }
    if (!type.IsNumeric())
        desc->Class = D3DXPC_OBJECT;
    else if (type.IsMatrix())
        desc->Class = D3DXPC_MATRIX_ROWS;
    else if (type.columns > 1)
        desc->Class = D3DXPC_VECTOR;
    else
        desc->Class = D3DXPC_SCALAR;
    desc->Rows = type.rows;
    desc->Columns = type.columns;
    desc->Elements = type.elements;
    desc->Bytes = type.Words() * 4;
}

} // namespace

// The whole description is zeroed first. An annotation handle is then described by name and type
// only. A parameter also gets its semantic (NULL when empty), its annotation count and its shared
// flag.
HRESULT Effect::GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    HandleKind kind;
    size_t index;
    *desc = D3DXPARAMETER_DESC {};
    if (Decode(parameter, &kind, &index) && kind == HandleKind::Annotation) {
        const Annotation& annotation = *m_annotations[index];
        desc->Name = annotation.name.c_str();
        DescribeType(annotation.type, desc);
        return D3D_OK;
    }
    const int found = FindParameter(parameter);
    if (found < 0)
        return D3DERR_INVALIDCALL;
    const ParameterSource& source = *m_parameters[static_cast<size_t>(found)].source;
    desc->Name = source.name.c_str();
    desc->Semantic = source.semantic.empty() ? nullptr : source.semantic.c_str();
    DescribeType(source.type, desc);
    desc->Annotations = static_cast<UINT>(source.annotations.size());
    desc->Flags = source.shared ? D3DX_PARAMETER_SHARED : 0;
    return D3D_OK;
}

} // namespace platform::d3dx9
