/*
 * Keeps the quad's four vertices in memory in the order top-left, top-right, bottom-right,
 * bottom-left, and each setter changes only that copy unless its upload argument is true. Upload
 * makes a managed, write-only vertex buffer on g_GuiDevice the first time and copies the vertices
 * into it. Draw binds that buffer and draws it as a triangle fan. Release drops the buffer, and
 * the next Upload makes a new one from the kept vertices.
 */
#include "ui/toolkit/ScreenQuad.h"

#include "ui/toolkit/GuiDevice.h"

#include <cstring>

ScreenQuad::ScreenQuad()
{
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        m_vertices[i] = QuadVertex {0, 0, 0, 0.1f, 0xFFFFFFFF, corners[i][0], corners[i][1]};
}

ScreenQuad::~ScreenQuad()
{
    Release();
}

void ScreenQuad::SetRect(int x, int y, int width, int height, bool upload)
{
    // The half-pixel shift lines pixel centres up with texel centres: for x 10 and width 20 the
    // left edge is 9.5 and the right 29.5, while m_rect keeps the whole pixels 10 to 30.
    const float left = float(x) - 0.5f, top = float(y) - 0.5f;
    const float right = float(x + width) - 0.5f, bottom = float(y + height) - 0.5f;
    m_vertices[0].x = left;
    m_vertices[0].y = top;
    m_vertices[1].x = right;
    m_vertices[1].y = top;
    m_vertices[2].x = right;
    m_vertices[2].y = bottom;
    m_vertices[3].x = left;
    m_vertices[3].y = bottom;
    m_rect = RECT {x, y, x + width, y + height};
    if (upload)
        Upload();
}

void ScreenQuad::SetTexCoords(float leftU, float topV, float rightU, float bottomV, bool upload)
{
    m_vertices[0].u = leftU;
    m_vertices[0].v = topV;
    m_vertices[1].u = rightU;
    m_vertices[1].v = topV;
    m_vertices[2].u = rightU;
    m_vertices[2].v = bottomV;
    m_vertices[3].u = leftU;
    m_vertices[3].v = bottomV;
    if (upload)
        Upload();
}

void ScreenQuad::SetTexCoordsU(float leftU, float rightU, bool upload)
{
    m_vertices[0].u = m_vertices[3].u = leftU;
    m_vertices[1].u = m_vertices[2].u = rightU;
    if (upload)
        Upload();
}

void ScreenQuad::SetDepth(float z, bool upload)
{
    for (QuadVertex& v : m_vertices) {
        v.z = z;
        // z 0 gives rhw 0.1, the constructor's value; z 1 gives 1 / 1000.
        v.rhw = 1.0f / (z * 990.0f + 10.0f);
    }
    if (upload)
        Upload();
}

void ScreenQuad::SetColour(D3DCOLOR colour, bool upload)
{
    for (QuadVertex& v : m_vertices)
        v.colour = colour;
    if (upload)
        Upload();
}

void ScreenQuad::SetAlpha(float a, bool upload)
{
    // The negated test also sends NaN to 0.
    if (!(a >= 0.0f))
        a = 0.0f;
    if (a > 1.0f)
        a = 1.0f;
    // For a = 0.5 the alpha byte is 127 (127.5 truncated); the low 24 colour bits of the first
    // vertex are kept and given to all four.
    SetColour((D3DCOLOR(a * 255.0f) << 24) | (m_vertices[0].colour & 0xFFFFFF), upload);
}

void ScreenQuad::CopyFrom(const ScreenQuad& other)
{
    m_rect = other.m_rect;
    std::memcpy(m_vertices, other.m_vertices, sizeof(m_vertices));
}

void ScreenQuad::Upload()
{
    if (!m_buffer) {
        if (!g_GuiDevice
            || FAILED(g_GuiDevice->CreateVertexBuffer(
                kBufferBytes, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_buffer, nullptr))) {
            m_buffer = nullptr;
            return;
        }
    }
    void* data = nullptr;
    // A failed lock writes nothing and keeps the buffer with its old contents, so a later Upload
    // tries again.
    if (FAILED(m_buffer->Lock(0, 0, &data, 0)) || !data)
        return;
    std::memcpy(data, m_vertices, sizeof(m_vertices));
    m_buffer->Unlock();
}

void ScreenQuad::Draw() const
{
    if (!m_buffer || !g_GuiDevice)
        return;
    g_GuiDevice->SetFVF(kFvf);
    g_GuiDevice->SetStreamSource(0, m_buffer, 0, sizeof(QuadVertex));
    // Four vertices in fan order make two triangles that cover the rectangle.
    g_GuiDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
}

void ScreenQuad::Release()
{
    if (m_buffer)
        m_buffer->Release();
    m_buffer = nullptr;
}
