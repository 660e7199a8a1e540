/*
 * Builds the GL program of one pass lazily and feeds it the effect's parameters. Link compiles
 * once the device's GL context can be made current, and FindUniforms then matches active uniforms
 * to the UniformSource list by name. Stage copies changed parameter words into per-uniform
 * buffers, and ApplyUniforms pushes only the dirty ones.
 */
#include "platform/d3dx9/effect/PassProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace platform::d3dx9 {

PassProgram::PassProgram(IDirect3DDevice9* device, std::string vertexSource, std::string fragmentSource,
    const std::vector<UniformSource>* sources)
    : m_device(device), m_vertexSource(std::move(vertexSource)), m_fragmentSource(std::move(fragmentSource)),
      m_sources(sources)
{
}

PassProgram::~PassProgram()
{
    if (m_program)
        platform::d3d9::DeleteProgram(m_device, m_program);
}

bool PassProgram::Link(std::string* log)
{
    if (m_program)
        return true;
    if (!platform::d3d9::MakeDeviceCurrent(m_device))
        return true; // made at the first draw
    m_program
        = platform::d3d9::CompileProgram(m_device, m_vertexSource.c_str(), m_fragmentSource.c_str(), log);
    if (!m_program) {
        // Marks the failure so GlProgram does not compile again at every draw.
        m_failed = true;
        return false;
    }
    FindUniforms();
    return true;
}

void PassProgram::FindUniforms()
{
    const GLuint program = m_program;
    GLint active = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    GLint longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // Sized from the longest active name plus the terminator, and never below two bytes.
    std::vector<char> name(static_cast<size_t>(std::max(longest, 1)) + 1, '\0');
    for (GLint i = 0; i < active; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size,
            &type, name.data());
        std::string text(name.data(), static_cast<size_t>(length));
        // Arrays are reported as "name[0]"; cutting at the bracket leaves the parameter name, so
        // "bones[0]" matches the parameter "bones".
        const size_t bracket = text.find('[');
        if (bracket != std::string::npos)
            text.resize(bracket);
        const UniformSource* source = nullptr;
        for (const UniformSource& candidate : *m_sources) {
            if (candidate.name == text) {
                source = &candidate;
                break;
            }
        }
        if (!source)
            continue; // the layer's own uniforms
        const GLint location = glGetUniformLocation(program, text.c_str());
        if (location < 0)
            continue;
        if (source->type.base == BaseType::Sampler) {
            m_samplers.push_back({location, source->unit});
        } else if (source->value) {
            Uniform uniform;
            uniform.location = location;
            // Uploads no more elements than both sides have: a float4x4[20] parameter that the
            // GLSL reads as a 12-element array gives count 12.
            uniform.count = std::min<int>(size, static_cast<int>(source->type.Count()));
            uniform.source = source;
            m_uniforms.push_back(std::move(uniform));
        }
    }
}

void PassProgram::Stage()
{
    for (Uniform& uniform : m_uniforms) {
        const ParameterValue& value = *uniform.source->value;
        // Values start at version 1 and stagedVersion at 0, so the first Stage always copies;
        // after that only values whose version moved are copied.
        if (uniform.stagedVersion == value.version)
            continue;
        // A copy, so changes made after this Stage wait for the next one instead of reaching the
        // draws.
        uniform.staged = value.words;
        uniform.stagedVersion = value.version;
        uniform.dirty = true;
    }
}

unsigned PassProgram::GlProgram()
{
    if (!m_program && !m_failed) {
        std::string log;
        // A link that happened only now has found its uniforms but staged nothing, so the current
        // values are staged for this first draw.
        if (Link(&log) && m_program)
            Stage();
    }
    return m_program;
}

void PassProgram::Upload(const Uniform& uniform)
{
    const ValueType& type = uniform.source->type;
    const GLsizei count = uniform.count;
    const void* data = uniform.staged.data();
    switch (type.base) {
    case BaseType::Float: {
        const GLfloat* f = static_cast<const GLfloat*>(data);
        if (type.IsMatrix()) {
            // The rows of a Direct3D matrix become the columns of the GLSL mat4, so that
            // `matrix * vector` in GLSL is Direct3D's vector * matrix.
            glUniformMatrix4fv(uniform.location, count, GL_FALSE, f);
        } else if (type.columns == 1) {
            glUniform1fv(uniform.location, count, f);
        } else if (type.columns == 2) {
            glUniform2fv(uniform.location, count, f);
        } else if (type.columns == 3) {
            glUniform3fv(uniform.location, count, f);
        } else {
            glUniform4fv(uniform.location, count, f);
        }
        break;
    }
    case BaseType::Int:
    case BaseType::Bool:
        glUniform1iv(uniform.location, count, static_cast<const GLint*>(data));
        break;
    default:
        break;
    }
}

void PassProgram::ApplyUniforms()
{
    // glUniform calls act on the program in use, so this relies on the caller having made this
    // program current.
    if (!m_samplersSet) {
        // Sampler uniforms keep their unit in the program object: set once.
        for (const Sampler& sampler : m_samplers)
            glUniform1i(sampler.location, sampler.unit);
        m_samplersSet = true;
    }
    for (Uniform& uniform : m_uniforms) {
        // Clean uniforms are skipped, so a value staged once is uploaded once however many draws
        // follow.
        if (!uniform.dirty)
            continue;
        Upload(uniform);
        uniform.dirty = false;
    }
}

} // namespace platform::d3dx9
