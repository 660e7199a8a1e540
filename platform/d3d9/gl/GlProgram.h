#pragma once
// Compiling and linking GLSL programs.

#include <epoxy/gl.h>

#include <string>

namespace platform::d3d9 {

// The linked program, or 0 (with the compiler's log in *log when given, and on stderr).
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log = nullptr);

} // namespace platform::d3d9
