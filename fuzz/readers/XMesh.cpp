// The X mesh loaders on a device of the null renderer: the whole file joined into one mesh, and
// every Mesh object of the file (in frames or not) loaded with its skin, as the model loaders
// load them. What they build must hold together: indices within the vertices, attribute ids
// within the materials, adjacency within the faces, material names within their buffer, skin
// influences within the vertices.

#include "fuzz/support/NullDevice.h"

#include <d3dx9.h>
#include <d3dx9xof.h>
#include <rmxfguid.h>
#include <rmxftmpl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "X mesh loader: %s\n", what);
    std::abort();
}

template <class T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// Reads each buffer the loader built and aborts on the first value that points outside its table;
// the mesh's own counts bound every index, and the loader's material count bounds the attribute
// ids.
void CheckMesh(ID3DXMesh* mesh, ID3DXBuffer* adjacency, ID3DXBuffer* materials, DWORD materialCount)
{
    const DWORD faces = mesh->GetNumFaces();
    const DWORD vertices = mesh->GetNumVertices();
    if (faces == 0 || vertices == 0)
        Fail("a mesh without faces or vertices");
    void* indices = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices)))
        Fail("the indices cannot be locked");
    // The width of an index depends on the mesh's options, so a mesh without the 32-bit flag is
    // read as WORDs; with two faces that is six WORDs, each below the vertex count.
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    for (DWORD i = 0; i < faces * 3; ++i) {
        const DWORD index
            = wide ? static_cast<const DWORD*>(indices)[i] : static_cast<const WORD*>(indices)[i];
        if (index >= vertices)
            Fail("an index past the vertices");
    }
    mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    if (FAILED(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes)))
        Fail("the attributes cannot be locked");
    // The attribute buffer holds one id per face; with three materials each id must be 0, 1 or 2.
    for (DWORD f = 0; f < faces; ++f) {
        if (attributes[f] >= materialCount)
            Fail("an attribute id past the materials");
    }
    mesh->UnlockAttributeBuffer();
    if (adjacency) {
        // Adjacency holds one DWORD per edge, three per face, so two faces need exactly 24 bytes.
        if (adjacency->GetBufferSize() != faces * 3 * sizeof(DWORD))
            Fail("adjacency of another size than the faces");
        const auto* across = static_cast<const DWORD*>(adjacency->GetBufferPointer());
        for (DWORD i = 0; i < faces * 3; ++i) {
            // D3DX marks an edge with no neighbouring face by 0xFFFFFFFF, so only other values are
            // held to the face count.
            if (across[i] != 0xFFFFFFFF && across[i] >= faces)
                Fail("adjacency names a face past the faces");
        }
    }
    if (materials) {
        const auto* bytes = static_cast<const char*>(materials->GetBufferPointer());
        const char* end = bytes + materials->GetBufferSize();
        // The buffer holds the material structures first and the texture names after them, so its
        // size is checked before any list[m] is read.
        if (materials->GetBufferSize() < materialCount * sizeof(D3DXMATERIAL))
            Fail("fewer materials than counted");
        const auto* list = reinterpret_cast<const D3DXMATERIAL*>(bytes);
        for (DWORD m = 0; m < materialCount; ++m) {
            const char* name = list[m].pTextureFilename;
            // A name must start inside the buffer and reach its NUL before the end; memchr is
            // bounded by what is left, so it never reads past the buffer.
            if (name && (name < bytes || name >= end || !std::memchr(name, 0, size_t(end - name))))
                Fail("a texture name outside its buffer");
        }
    }
}

void CheckSkin(ID3DXSkinInfo* skin, ID3DXMesh* mesh)
{
    if (skin->GetNumVertices() != mesh->GetNumVertices())
        Fail("the skin covers another vertex count than the mesh's");
    // A bone with no influences skips the read, since its vectors are empty and their data()
    // pointers may be null.
    for (DWORD b = 0; b < skin->GetNumBones(); ++b) {
        const DWORD count = skin->GetNumBoneInfluences(b);
        std::vector<DWORD> vertices(count);
        std::vector<FLOAT> weights(count);
        if (count > 0 && FAILED(skin->GetBoneInfluence(b, vertices.data(), weights.data())))
            Fail("a bone's influences cannot be read");
        for (DWORD v : vertices) {
            if (v >= mesh->GetNumVertices())
                Fail("an influence past the vertices");
        }
        if (!skin->GetBoneName(b) || !skin->GetBoneOffsetMatrix(b))
            Fail("a counted bone without name or offset");
    }
}

// Loads a Mesh object with its skin, then walks the children only of a Frame that is no reference;
// a Mesh's own children are not walked.
void LoadEveryMesh(ID3DXFileData* data, IDirect3DDevice9* device)
{
    GUID type;
    data->GetType(&type);
    if (type == TID_D3DRMMesh) {
        ID3DXBuffer *adjacency = nullptr, *materials = nullptr;
        ID3DXSkinInfo* skin = nullptr;
        ID3DXMesh* mesh = nullptr;
        DWORD materialCount = 0;
        if (SUCCEEDED(D3DXLoadSkinMeshFromXof(data, D3DXMESH_SYSTEMMEM, device, &adjacency, &materials,
                nullptr, &materialCount, &skin, &mesh))) {
            if (!mesh || !skin)
                Fail("a loaded skin mesh without its mesh or skin");
            CheckMesh(mesh, adjacency, materials, materialCount);
            CheckSkin(skin, mesh);
        }
        // Released on every path, loaded or not, since Release accepts null.
        Release(adjacency);
        Release(materials);
        Release(skin);
        Release(mesh);
    }
    if (type != TID_D3DRMFrame || data->IsReference())
        return;
    SIZE_T children = 0;
    data->GetChildren(&children);
    for (SIZE_T i = 0; i < children; ++i) {
        ID3DXFileData* child = nullptr;
        if (SUCCEEDED(data->GetChild(i, &child))) {
            LoadEveryMesh(child, device);
            child->Release();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The in-memory loader takes a DWORD size, so a larger input is skipped rather than truncated
    // by the cast below.
    if (size > 0xFFFFFFFFu)
        return 0;
    IDirect3DDevice9* device = fuzzsupport::NullDevice();
    ID3DXBuffer *adjacency = nullptr, *materials = nullptr;
    ID3DXMesh* mesh = nullptr;
    DWORD materialCount = 0;
    // First pass: the whole file joined into one mesh, without skin.
    if (SUCCEEDED(D3DXLoadMeshFromXInMemory(data, DWORD(size), D3DXMESH_SYSTEMMEM, device, &adjacency,
            &materials, nullptr, &materialCount, &mesh))) {
        if (!mesh)
            Fail("a loaded mesh that is not there");
        CheckMesh(mesh, adjacency, materials, materialCount);
    }
    Release(adjacency);
    Release(materials);
    Release(mesh);

    ID3DXFile* file = nullptr;
    D3DXFileCreate(&file);
    // Second pass: the standard templates are registered so that Mesh and Frame objects are known
    // by their type when enumerated.
    file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);
    D3DXF_FILELOADMEMORY memory = {data, size};
    ID3DXFileEnumObject* objects = nullptr;
    if (SUCCEEDED(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &objects))) {
        SIZE_T count = 0;
        objects->GetChildren(&count);
        for (SIZE_T i = 0; i < count; ++i) {
            ID3DXFileData* object = nullptr;
            if (SUCCEEDED(objects->GetChild(i, &object))) {
                // Each top-level object is walked depth-first through its frames, and every Mesh
                // found is loaded on its own.
                LoadEveryMesh(object, device);
                object->Release();
            }
        }
        objects->Release();
    }
    file->Release();
    return 0;
}
