// Data sources: the same model read from a folder and from a pack gives the same mesh; normals
// added only where missing; X enumerations from both; an unopened pack fails everything; entries
// moved into the caller's block.

#include "engine/io/FileSource.h"
#include "engine/io/LoadedMesh.h"
#include "engine/io/PackSource.h"
#include "engine/io/XFileReader.h"
#include "platform/win32/HostPath.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/platform/d3dx9mesh/XMeshTestFiles.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"

#include <rmxfguid.h>
#include <rmxftmpl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tmtest {
namespace {

class DataSourceTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        const std::string model = SkinnedBoxFile();
        ASSERT_TRUE(WriteFile(m_dir.file("fish/KQ2301.x"), model));
        std::vector<uint8_t> pack;
        std::string error;
        ASSERT_TRUE(packtool::BuildPack("KQ2301",
            {{"KQ2301.x", std::vector<uint8_t>(model.begin(), model.end()), packtool::EntryForm::Deflated},
                {"KQ2301.att", {'a', 't', 't'}, packtool::EntryForm::Plain}},
            false, &pack, &error))
            << error;
        ASSERT_TRUE(WriteFile(m_dir.file("fish/KQ2301.kmf"), std::string(pack.begin(), pack.end())));
    }
    void TearDown() override
    {
        EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
        NullDeviceTest::TearDown();
    }
    std::string Path(const char* name) const { return platform::WindowsPath(m_dir.file(name)); }

    // Vertex bytes, indices and texture names of a loaded mesh.
    static std::string Fingerprint(const LoadedMesh& loaded)
    {
        std::string out;
        void* data = nullptr;
        loaded.mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
        out.append(static_cast<const char*>(data),
            loaded.mesh->GetNumVertices() * loaded.mesh->GetNumBytesPerVertex());
        loaded.mesh->UnlockVertexBuffer();
        loaded.mesh->LockIndexBuffer(D3DLOCK_READONLY, &data);
        out.append(static_cast<const char*>(data), loaded.mesh->GetNumFaces() * 3 * 2);
        loaded.mesh->UnlockIndexBuffer();
        const auto* materials = static_cast<const D3DXMATERIAL*>(loaded.materials->GetBufferPointer());
        for (DWORD i = 0; i < loaded.materialCount; ++i)
            out += materials[i].pTextureFilename;
        return out;
    }

    TempDir m_dir;
};

struct KindOf : DataSourceVisitor {
    void Visit(PackSource&) override { kind = "pack"; }
    void Visit(FileSource&) override { kind = "file"; }
    std::string kind;
};

TEST_F(DataSourceTest, AModelReadFromAFolderOrFromAPackGivesTheSameMesh)
{
    FileSource file(Path("fish/KQ2301.x").c_str());
    PackSource pack(Path("fish/KQ2301.kmf").c_str());
    EXPECT_EQ(std::string(pack.GetName()), Path("fish/KQ2301.kmf"));
    LoadedMesh fromFile(file, m_device);
    LoadedMesh fromPack(pack, m_device);
    ASSERT_NE(fromFile.mesh, nullptr);
    ASSERT_NE(fromPack.mesh, nullptr);
    EXPECT_EQ(fromFile.mesh->GetOptions(), DWORD(0x190));
    EXPECT_EQ(fromPack.mesh->GetOptions(), DWORD(D3DXMESH_SYSTEMMEM));
    EXPECT_EQ(fromFile.materialCount, 2u);
    EXPECT_EQ(Fingerprint(fromFile), Fingerprint(fromPack));
    EXPECT_EQ(fromPack.Optimize(), D3D_OK);
    EXPECT_NE(file.GetTextureLoader(), nullptr);
    EXPECT_NE(pack.GetTextureLoader(), nullptr);
    KindOf kind;
    file.Accept(kind);
    EXPECT_EQ(kind.kind, "file");
    pack.Accept(kind);
    EXPECT_EQ(kind.kind, "pack");

    // A second load reads the entry again.
    LoadedMesh again(pack, m_device);
    ASSERT_NE(again.mesh, nullptr);

    // Both open as X enumerations; the pack's needs no templates of its own registered first,
    // since the reader of the scene registers them.
    for (DataSource* source : {static_cast<DataSource*>(&file), static_cast<DataSource*>(&pack)}) {
        XFileReader reader;
        if (source == &pack) {
            ASSERT_EQ(reader.RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES), S_OK);
        }
        ASSERT_EQ(source->OpenXFile(reader), S_OK);
        RefPtr<XFileNode> mesh = reader.Next();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(*mesh->GetType(), TID_D3DRMMesh);
        EXPECT_EQ(mesh->GetNameString(), "Box");
    }

    DataBlock block;
    ASSERT_TRUE(pack.ReadEntry("kq2301.ATT", block, 16));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), static_cast<size_t>(block.size)), "att");
    EXPECT_FALSE(pack.ReadEntry("missing", block, 16));
}

TEST_F(DataSourceTest, ALooseModelWithoutNormalsGetsThemAndOneWithNormalsKeepsItsFormat)
{
    ASSERT_TRUE(WriteFile(m_dir.file("bare.x"),
        "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n"
        " MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; } }\n"));
    FileSource bare(Path("bare.x").c_str());
    LoadedMesh withAdded(bare, m_device);
    ASSERT_NE(withAdded.mesh, nullptr);
    EXPECT_EQ(withAdded.mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    float* v = nullptr;
    withAdded.mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
    EXPECT_FLOAT_EQ(v[5], 1.0f); // origin, +x, +y: the normal faces +z
    EXPECT_FLOAT_EQ(v[14], 1.0f); // the second vertex's u survived the copy
    withAdded.mesh->UnlockVertexBuffer();

    FileSource box(Path("fish/KQ2301.x").c_str());
    LoadedMesh kept(box, m_device);
    ASSERT_NE(kept.mesh, nullptr);
    EXPECT_EQ(kept.mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));

    // A malformed file loads nothing.
    ASSERT_TRUE(WriteFile(m_dir.file("bad.x"), "xof 0302txt 0032\nMesh { 3; 0;0;0;;\n"));
    FileSource bad(Path("bad.x").c_str());
    LoadedMesh none(bad, m_device);
    EXPECT_EQ(none.mesh, nullptr);
    EXPECT_EQ(none.materials, nullptr);
    EXPECT_EQ(none.Optimize(), E_FAIL);
}

// Every fish of a group is set up from one source and each set-up asks for the same entries: an
// entry is read (and inflated) once per source. An entry that would expand past what its reader
// takes is refused before anything is inflated for it.
TEST_F(DataSourceTest, AnEntryIsReadOncePerSourceAndRefusedPastWhatItsReaderTakes)
{
    const std::vector<uint8_t> tooLargeForX(PackSource::kMaxXEntryBytes + 1, ' ');
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(packtool::BuildPack("KQ2302",
        {{"KQ2302.att", {'f', 'i', 'r', 's', 't'}, packtool::EntryForm::Plain},
            {"KQ2302.time", std::vector<uint8_t>(4096, ' '), packtool::EntryForm::Deflated},
            {"KQ2302.x", tooLargeForX, packtool::EntryForm::Deflated}},
        false, &pack, &error))
        << error;
    const std::string file = m_dir.file("fish/KQ2302.kmf");
    ASSERT_TRUE(WriteFile(file, std::string(pack.begin(), pack.end())));
    PackSource source(Path("fish/KQ2302.kmf").c_str());
    DataBlock block;
    ASSERT_TRUE(source.ReadEntry("KQ2302.att", block, 16));

    // The file changes under the source: it keeps what it read; a new source reads anew.
    std::string bytes(pack.begin(), pack.end());
    const size_t at = bytes.find("first");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 5, "other");
    ASSERT_TRUE(WriteFile(file, bytes));
    ASSERT_TRUE(source.ReadEntry("kq2302.ATT", block, 16));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), size_t(block.size)), "first");
    PackSource fresh(Path("fish/KQ2302.kmf").c_str());
    ASSERT_TRUE(fresh.ReadEntry("KQ2302.att", block, 16));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), size_t(block.size)), "other");

    EXPECT_FALSE(fresh.ReadEntry("KQ2302.time", block, 4095));
    EXPECT_FALSE(fresh.ReadEntry("KQ2302.att", block, 4)) << "a kept entry is held to the bound too";
    XFileReader reader;
    EXPECT_EQ(fresh.OpenXFile(reader), E_FAIL);
    LoadedMesh mesh(fresh, m_device);
    EXPECT_EQ(mesh.mesh, nullptr);
}

TEST_F(DataSourceTest, APackThatDoesNotOpenFailsEverything)
{
    PackSource missing(Path("fish/KQ9999.kmf").c_str());
    EXPECT_STREQ(missing.GetName(), "");
    EXPECT_EQ(missing.GetTextureLoader(), nullptr);
    EXPECT_EQ(missing.Pack(), nullptr);
    LoadedMesh mesh(missing, m_device);
    EXPECT_EQ(mesh.mesh, nullptr);
    XFileReader reader;
    EXPECT_EQ(missing.OpenXFile(reader), E_FAIL);
    DataBlock block;
    EXPECT_FALSE(missing.ReadEntry("KQ9999.x", block, 16));

    // Bound to a pack opened elsewhere, a source is named after the pack's header.
    ResourcePack other;
    ASSERT_TRUE(other.Open(Path("fish/KQ2301.kmf").c_str(), 2));
    missing.Bind(&other);
    EXPECT_STREQ(missing.GetName(), "KQ2301.kmf");
    EXPECT_NE(missing.GetTextureLoader(), nullptr);
    LoadedMesh fromBound(missing, m_device);
    EXPECT_NE(fromBound.mesh, nullptr);
}

} // namespace
} // namespace tmtest
