// Fixed-function vertex blending: 0 to 3 weights, with matrices from WORLD..WORLD3 or from the
// palette through indices (UBYTE4 or D3DCOLOR indices, as skinned meshes hold them).

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <cstring>

namespace tmtest {
namespace {
namespace vertex_blend_test {

// Builds four vertices of a small quad around the origin as raw bytes in the layout each BlendCase
// names, sets world or palette matrices to translations, and checks that the quad lands where the
// blended translations put it. A case with fvf 0 is drawn through a vertex declaration that reads
// its indices as D3DCOLOR. kCorners puts one quadrant's translation in each of WORLD to WORLD3.
// kPalette spreads translations over slots 0, 5, 9 and 200, which the indexed cases reach through
// their index bytes. Counting 49 white pixels shows the quad was drawn once and unscaled.
struct Matrix {
    UINT slot; // D3DTS_WORLDMATRIX(slot)
    float x, y;
};

// One table row: the vertex layout and bytes to store, the blend mode, the matrices to set and the
// expected centre.
struct BlendCase {
    const char* name;
    DWORD fvf; // 0: a declaration with D3DCOLOR blend indices
    // Stored in every vertex; the count must match the weights the layout reads, since the stride
    // comes from the bytes written.
    std::vector<float> weights;
    bool hasIndices;
    BYTE indices[4];
    DWORD vertexBlend;
    bool indexed;
    std::vector<Matrix> matrices;
    float expectX, expectY; // where the quad's centre lands, in clip units
};

std::ostream& operator<<(std::ostream& out, const BlendCase& c)
{
    return out << c.name;
}

const std::vector<Matrix> kCorners = {{0, -0.5f, 0.5f}, {1, 0.5f, 0.5f}, {2, -0.5f, -0.5f}, {3, 0.5f, -0.5f}};
const std::vector<Matrix> kPalette = {{0, 0.0f, 0.0f}, {5, -0.5f, 0.5f}, {9, 0.5f, -0.5f}, {200, 0.5f, 0.5f}};

// With n weights the last matrix gets 1 minus their sum. OneWeightHalfway mixes slots 0 and 1 half
// and half, so x = (−0.5 + 0.5)/2 = 0. ThreeWeightsLastMatrix gives slot 3 the whole weight, and
// ThreeWeightsSpread gives each corner 0.25, centring the quad. Indexed, weight 1 takes the first
// index, 5, and weight 0 the second, 9. In IndexedZeroWeights the one beta holds the indices, so
// index 200 is used alone. For D3DCOLOR indices only the second byte counts, and the red-blue swap
// leaves it in place.
std::vector<BlendCase> Cases()
{
    return {
        {"OneWeightFirstMatrix", D3DFVF_XYZB1 | D3DFVF_DIFFUSE, {1.0f}, false, {}, D3DVBF_1WEIGHTS, false,
            kCorners, -0.5f, 0.5f},
        {"OneWeightHalfway", D3DFVF_XYZB1 | D3DFVF_DIFFUSE, {0.5f}, false, {}, D3DVBF_1WEIGHTS, false,
            kCorners, 0.0f, 0.5f},
        {"ThreeWeightsLastMatrix", D3DFVF_XYZB3 | D3DFVF_DIFFUSE, {0.0f, 0.0f, 0.0f}, false, {},
            D3DVBF_3WEIGHTS, false, kCorners, 0.5f, -0.5f},
        {"ThreeWeightsSpread", D3DFVF_XYZB3 | D3DFVF_DIFFUSE, {0.25f, 0.25f, 0.25f}, false, {},
            D3DVBF_3WEIGHTS, false, kCorners, 0.0f, 0.0f},
        {"DisabledUsesWorld", D3DFVF_XYZB1 | D3DFVF_DIFFUSE, {0.0f}, false, {}, D3DVBF_DISABLE, false,
            kCorners, -0.5f, 0.5f},
        {"IndexedOneWeight", D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE, {1.0f}, true,
            {5, 9, 0, 0}, D3DVBF_1WEIGHTS, true, kPalette, -0.5f, 0.5f},
        {"IndexedSecondMatrix", D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE, {0.0f}, true,
            {5, 9, 0, 0}, D3DVBF_1WEIGHTS, true, kPalette, 0.5f, -0.5f},
        {"IndexedZeroWeights", D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE, {}, true,
            {200, 0, 0, 0}, D3DVBF_0WEIGHTS, true, kPalette, 0.5f, 0.5f},
        {"IndexedColourIndices", 0, {0.0f}, true, {5, 9, 0, 0}, D3DVBF_1WEIGHTS, true, kPalette, 0.5f, -0.5f},
    };
}

class D3d9VertexBlend : public D3d9RenderTest, public ::testing::WithParamInterface<BlendCase> { };

TEST_P(D3d9VertexBlend, QuadLandsWhereTheBlendedMatricesPutIt)
{
    const BlendCase& c = GetParam();
    // One vertex: position, weights, indices (4 bytes), diffuse.
    std::vector<uint8_t> vertices;
    const float corners[4][2] = {{-0.1f, 0.1f}, {0.1f, 0.1f}, {-0.1f, -0.1f}, {0.1f, -0.1f}};
    for (const auto& corner : corners) {
        const float position[3] = {corner[0], corner[1], 0.5f};
        // The bytes' order is the order of the put calls, which must match the FVF's order or the
        // declaration's offsets.
        auto put = [&vertices](const void* data, size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            vertices.insert(vertices.end(), bytes, bytes + size);
        };
        put(position, sizeof position);
        // An empty weight list writes nothing.
        put(c.weights.data(), c.weights.size() * sizeof(float));
        if (c.hasIndices)
            put(c.indices, 4);
        const D3DCOLOR colour = 0xFFFFFFFF;
        put(&colour, sizeof colour);
    }
    // Each vertex has the same size, 12 + 4 per weight + 4 for indices + 4 for colour. For
    // IndexedOneWeight that is 12 + 4 + 4 + 4 = 24, matching the declaration's offsets.
    const UINT stride = static_cast<UINT>(vertices.size() / 4);

    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (c.fvf) {
        ASSERT_EQ(m_device->SetFVF(c.fvf), D3D_OK);
    } else {
        // Skinned meshes retype their blend indices as D3DCOLOR.
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
            {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0},
            {0, 20, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
            D3DDECL_END(),
        };
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
        ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    }
    for (const Matrix& m : c.matrices) {
        const D3DMATRIX translation = Translation(m.x, m.y, 0.0f);
        ASSERT_EQ(m_device->SetTransform(D3DTS_WORLDMATRIX(m.slot), &translation), D3D_OK);
    }
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_VERTEXBLEND, c.vertexBlend);
    m_device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, c.indexed);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->BeginScene();
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), stride), D3D_OK);
    m_device->EndScene();
    // The declaration is unbound before this test releases it.
    if (declaration) {
        m_device->SetVertexDeclaration(nullptr);
        declaration->Release();
    }
    Picture picture = BackBuffer();
    Save(picture);
    // Clip −1 to 1 maps to pixels 0 to 64, with y flipped. For (−0.5, 0.5) that is pixel (16, 16).
    const UINT x = static_cast<UINT>((c.expectX + 1.0f) * 32.0f);
    const UINT y = static_cast<UINT>((1.0f - c.expectY) * 32.0f);
    EXPECT_EQ(picture.At(x, y), 0xFFFFFFFFu);
    // The quad (6.4 pixels across: 7 pixel centres) is nowhere else.
    UINT lit = 0;
    for (uint32_t p : picture.pixels)
        lit += p == 0xFFFFFFFFu ? 1 : 0;
    // Seven rows of seven pixel centres.
    EXPECT_EQ(lit, 49u);
}

INSTANTIATE_TEST_SUITE_P(Blends, D3d9VertexBlend, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

} // namespace vertex_blend_test
} // namespace
} // namespace tmtest
