#pragma once
// How each D3DFORMAT the layer draws with is stored in GL. Memory layouts are Direct3D's (for
// example A8R8G8B8 is B, G, R, A bytes) and go to GL unchanged; swizzles give missing channels
// Direct3D's values (X formats read alpha 1, L8 repeats luminance, R32F reads (r, 1, 1, 1)).

#include <d3d9types.h>

#include <epoxy/gl.h>

namespace platform::d3d9 {

struct GlFormat {
    GLenum internalFormat;
    GLenum format; // upload and read-back format (0 for compressed)
    GLenum type;
    GLint swizzle[4];
    bool compressed;
    bool depth;
    bool stencil;
};

// nullptr for formats GL cannot hold here.
const GlFormat* FindGlFormat(D3DFORMAT format);

} // namespace platform::d3d9
