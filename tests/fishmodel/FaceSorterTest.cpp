// The face sorter: the triangles of each "-d." subset reordered in the index buffer, within the
// subset's own range, away from the outer x edge first (outside in) and then the outer band
// (inside out); other subsets untouched; the distinct vertices of the sorted subsets collected.

#include "engine/render/FaceSorter.h"
#include "engine/io/FileSource.h"
#include "fishmodel/LoadSingleMesh.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/MeshText.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tmtest {
namespace {

class FaceSorterTest : public NullDeviceTest {
protected:
    StrongHandle<MeshNode> Load(const MeshText& mesh)
    {
        EXPECT_TRUE(WriteFile(m_dir.file("m.x"), mesh.File()));
        FileSource source(platform::WindowsPath(m_dir.file("m.x")).c_str());
        return LoadSingleMesh(source, m_device);
    }

    // The largest |x| of each triangle of the subset whose material is material, in buffer order.
    std::vector<float> Reaches(MeshNode& node, uint32_t material)
    {
        ID3DXMesh* mesh = node.Mesh()->Mesh();
        const BYTE* vertices = nullptr;
        const uint16_t* indices = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices);
        mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices);
        std::vector<float> reaches;
        for (const SubsetRecord& subset : node.Mesh()->Subsets()) {
            if (subset.attribId != material)
                continue;
            for (uint32_t f = subset.faceStart; f < subset.faceStart + subset.faceCount; ++f) {
                float reach = 0;
                for (int k = 0; k < 3; ++k) {
                    float x;
                    std::memcpy(&x, vertices + indices[f * 3 + k] * mesh->GetNumBytesPerVertex(), 4);
                    reach = std::max(reach, std::fabs(x));
                }
                reaches.push_back(reach);
            }
        }
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        return reaches;
    }

    static void Add(MeshText& mesh, float reach, float z, int material)
    {
        mesh.Triangle(Vector3(reach, 0, z), Vector3(0, 0.5f, z), Vector3(0, 0, z + 0.5f), material);
    }

    TempDir m_dir;
};

TEST_F(FaceSorterTest, BodyTrianglesGoFromOutsideInThenTheOuterBandFromInsideOut)
{
    MeshText mesh;
    const int body = mesh.AddMaterial("body-d.tga");
    const int fin = mesh.AddMaterial("fin.tga");
    // The fin reaches x = -1 and 1: the band is the quarter of the width next to x = 1.
    mesh.Triangle(Vector3(-1, 0, 5), Vector3(1, 0, 5), Vector3(0, 0.3f, 5), fin);
    Add(mesh, 0.05f, 6, fin);
    Add(mesh, 0.3f, 7, fin);
    const float reaches[] = {0.7f, 0.1f, 0.9f, 0.4f};
    for (size_t i = 0; i < 4; ++i)
        Add(mesh, reaches[i], float(i), body);
    StrongHandle<MeshNode> node = Load(mesh);
    ASSERT_TRUE(node);
    const std::vector<float> finBefore = Reaches(*node, fin);

    FaceSorter sorter;
    sorter.SortFaces(*node);
    const std::vector<float> sorted = Reaches(*node, body);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_FLOAT_EQ(sorted[0], 0.4f);
    EXPECT_FLOAT_EQ(sorted[1], 0.1f);
    EXPECT_FLOAT_EQ(sorted[2], 0.7f);
    EXPECT_FLOAT_EQ(sorted[3], 0.9f);
    EXPECT_EQ(Reaches(*node, fin), finBefore);
    // The body's twelve corners, once each, ascending.
    EXPECT_EQ(sorter.Vertices().size(), 12u);
    EXPECT_TRUE(std::is_sorted(sorter.Vertices().begin(), sorter.Vertices().end()));

    // Sorting again changes nothing.
    sorter.SortFaces(*node);
    EXPECT_EQ(Reaches(*node, body), sorted);
}

TEST_F(FaceSorterTest, TwoBodySubsetsAreEachSortedInTheirOwnRange)
{
    MeshText mesh;
    const int first = mesh.AddMaterial("a-d.tga");
    const int second = mesh.AddMaterial("b-d.tga");
    // Box x from -1 to 1: band 0.5. Interleaved so that a sort across subsets would mix them.
    mesh.Triangle(Vector3(-1, 0, 9), Vector3(0, 0.5f, 9), Vector3(0, 0, 9.5f), first);
    Add(mesh, 1.0f, 10, second);
    Add(mesh, 0.2f, 11, first);
    Add(mesh, 0.6f, 12, second);
    Add(mesh, 0.8f, 13, first);
    Add(mesh, 0.3f, 14, second);
    StrongHandle<MeshNode> node = Load(mesh);
    ASSERT_TRUE(node);
    FaceSorter sorter;
    sorter.SortFaces(*node);
    EXPECT_EQ(Reaches(*node, first), (std::vector<float> {0.2f, 0.8f, 1.0f}));
    EXPECT_EQ(Reaches(*node, second), (std::vector<float> {0.3f, 0.6f, 1.0f}));
    EXPECT_EQ(sorter.Vertices().size(), 18u);
}

TEST_F(FaceSorterTest, AMeshWithoutBodyTexturesIsLeftAsItIs)
{
    MeshText mesh;
    const int plain = mesh.AddMaterial("plain.tga");
    Add(mesh, 1.0f, 0, plain);
    Add(mesh, 0.2f, 1, plain);
    Add(mesh, 0.9f, 2, plain);
    StrongHandle<MeshNode> node = Load(mesh);
    ASSERT_TRUE(node);
    const std::vector<float> before = Reaches(*node, plain);
    FaceSorter sorter;
    sorter.SortFaces(*node);
    EXPECT_EQ(Reaches(*node, plain), before);
    EXPECT_TRUE(sorter.Vertices().empty());
}

} // namespace
} // namespace tmtest
