/*
 * Compiles a vertex and a fragment GLSL source and links them into one program, gathering every
 * compiler and linker message into one text. Compile adds a failed stage's log to LinkProgram's
 * buffer and hands back 0. LinkProgram skips the fragment stage once the vertex stage fails and
 * deletes whichever shader objects were made. It prints the gathered messages on stderr, and
 * copies them to the caller, only when no program results.
 */
#include "platform/d3d9/gl/GlProgram.h"

#include <cstdio>
#include <vector>

namespace platform::d3d9 {

namespace {

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zeroed byte keeps the text terminated even when the driver reports a length of 0
    // and writes nothing.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum type, const std::string& source, std::string* log)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *log += ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log)
{
    std::string messages;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &messages);
    // When the vertex stage fails, fs stays 0, so the deletes below touch only shaders that exist.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, &messages) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
            glGetProgramInfoLog(program, length, nullptr, text.data());
            messages += text.data();
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Deleting here is allowed after linking: in OpenGL an attached shader lives on inside the
    // program until the program itself is deleted.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    if (!program) {
        std::fprintf(stderr, "Direct3D: GLSL program failed:\n%s\n", messages.c_str());
        if (log)
            *log = messages;
    }
    return program;
}

} // namespace platform::d3d9
