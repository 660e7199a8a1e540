#pragma once
// One textured, pre-transformed quad with its own small vertex buffer (made on the GUI's device at
// the first upload), drawn as a triangle fan. The caller sets the texture and the blend states.

#include <d3d9.h>
#include <windows.h>

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 28, "quad vertices are 28 bytes");

class ScreenQuad {
public:
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static constexpr UINT kBufferBytes = 4 * sizeof(QuadVertex);

    // Corners at 0, z 0, rhw 0.1, white, texture corners (0, 0) to (1, 1).
    ScreenQuad();
    ~ScreenQuad();
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;

    // Corners at half-pixel offsets so that texels land on pixels. Each setter uploads at once
    // when its last argument is true.
    void SetRect(int x, int y, int width, int height, bool upload);
    void SetTexCoords(float leftU, float topV, float rightU, float bottomV, bool upload);
    void SetTexCoordsU(float leftU, float rightU, bool upload);
    // rhw = 1 / (z x 990 + 10).
    void SetDepth(float z, bool upload);
    void SetColour(D3DCOLOR colour, bool upload);
    // a clamped to 0..1 becomes the alpha byte.
    void SetAlpha(float a, bool upload);
    // The rectangle and vertices of another quad (the buffer stays this quad's own).
    void CopyFrom(const ScreenQuad& other);
    // Makes the buffer when missing (nothing when that fails) and writes the four vertices.
    void Upload();
    void Draw() const;
    void Release();

    const RECT& Rect() const { return m_rect; }
    const QuadVertex& Vertex(int i) const { return m_vertices[i]; }
    IDirect3DVertexBuffer9* Buffer() const { return m_buffer; }

private:
    RECT m_rect {0, 0, 0, 0};
    QuadVertex m_vertices[4];
    IDirect3DVertexBuffer9* m_buffer = nullptr;
};
