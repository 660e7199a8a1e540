// The X file mesh loaders: a whole file joined into one mesh, or one Mesh object with its skin.

#include "platform/d3dx9/mesh/DataBuffer.h"
#include "platform/d3dx9/mesh/Mesh.h"
#include "platform/d3dx9/mesh/SkinInfo.h"
#include "platform/d3dx9/mesh/XMeshReader.h"
#include "platform/d3dx9/xfile/XFileObjects.h"

#include <rmxfguid.h>
#include <rmxftmpl.h>

#include <cstring>
#include <new>

namespace platform::d3dx9 {
namespace {

// Parses the standard template text once, on the first call, into a function-local static; later
// calls return the same set.
const XTemplateSet& StandardTemplates()
{
    static const XTemplateSet templates = [] {
        XDocument document;
        std::string message;
        ReadXFile(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES, "(templates)", XTemplateSet(), true, &document,
            &message);
        return document.templates;
    }();
    return templates;
}

// Each mesh placed is read and built in full, so a file that places one mesh from many frames
// (a reference costs a few bytes) could ask for far more than it holds. The meshes placed may hold
// this many times the values of the whole file, and a little more for small files.
constexpr uint64_t kPlacementsPerValue = 8;
constexpr uint64_t kPlacementAllowance = 1 << 16;

// The meshes of a frame and its frames, each placed by the frame transforms above it. References
// to meshes are followed; references to frames are not, so no walk can loop. Each mesh placed takes
// its values from *budget.
bool CollectMeshes(const XObject& object, const D3DXMATRIX& parent, const std::string& source,
    std::vector<PlacedXMesh>* parts, uint64_t* budget, std::string* message)
{
    const XObject& resolved = object.Resolved();
    const GUID& type = resolved.type->guid;
    if (type == TID_D3DRMMesh) {
        // Checked before subtracting, so the unsigned budget never wraps; a mesh reached through a
        // reference is charged each time it is placed.
        if (resolved.values.size() > *budget) {
            *message = source + "(" + std::to_string(object.line)
                + "): the meshes placed hold more than the file can (a mesh placed too often)";
            return false;
        }
        *budget -= resolved.values.size();
        PlacedXMesh part;
        part.matrix = parent;
        if (!ReadXMesh(resolved, source, &part.data, message))
            return false;
        parts->push_back(std::move(part));
        return true;
    }
    // Other object types are skipped along with their children, and a frame reached through a
    // reference is not entered.
    if (type != TID_D3DRMFrame || object.isReference)
        return true;
    D3DXMATRIX local;
    D3DXMatrixIdentity(&local);
    // Only the first FrameTransformMatrix child counts; a frame without one keeps the identity.
    for (const XObject* child : resolved.children) {
        if (child->Resolved().type->guid != TID_D3DRMFrameTransformMatrix)
            continue;
        XValueReader values(*child);
        float m[16];
        // All sixteen floats must be present, in the row order the D3DXMATRIX float-array
        // constructor takes.
        for (float& value : m) {
            if (!values.Float(&value)) {
                *message = source + "(" + std::to_string(child->Resolved().line)
                    + "): malformed FrameTransformMatrix";
                return false;
            }
        }
        local = D3DXMATRIX(m);
        break;
    }
    D3DXMATRIX combined;
    // local * parent in D3DX row-vector order applies the frame's own transform first. For
    // example, a translation by (1, 0, 0) inside a frame that scales by 2 puts the child origin at
    // (2, 0, 0).
    D3DXMatrixMultiply(&combined, &local, &parent);
    // Every child is walked with the combined matrix, so meshes and nested frames both inherit it;
    // the first failure stops the walk with its message already set.
    for (const XObject* child : resolved.children) {
        if (!CollectMeshes(*child, combined, source, parts, budget, message))
            return false;
    }
    return true;
}

// The loader's outputs from a built mesh.
HRESULT Deliver(const BuiltXMesh& built, DWORD options, IDirect3DDevice9* device, LPD3DXBUFFER* adjacency,
    LPD3DXBUFFER* materials, LPD3DXBUFFER* effectInstances, DWORD* materialCount, ID3DXMesh** mesh)
{
    // Wide indices override the caller's options whenever the built mesh needs them.
    if (built.needsWideIndices)
        options |= D3DXMESH_32BIT;
    // The mesh is stored in *mesh before anything else is allocated, so a later allocation failure
    // leaves it for OutOfMemory to release.
    if (HRESULT hr = CreateMeshFromContents(built.contents, options, device, mesh); FAILED(hr))
        return hr;
    const size_t count = built.materials.size();
    if (materials) {
        // One buffer holds the D3DXMATERIAL array followed by each texture name with its NUL, and
        // each pTextureFilename points into that same buffer. For example, two materials where one
        // has "a.png" need 2 * sizeof(D3DXMATERIAL) + 6 bytes.
        size_t bytes = count * sizeof(D3DXMATERIAL);
        for (const XMaterial& m : built.materials)
            bytes += m.hasTexture ? m.texture.size() + 1 : 0;
        DataBuffer* buffer = new DataBuffer(bytes);
        auto* list = reinterpret_cast<D3DXMATERIAL*>(buffer->Bytes());
        char* text = reinterpret_cast<char*>(buffer->Bytes() + count * sizeof(D3DXMATERIAL));
        for (size_t i = 0; i < count; ++i) {
            list[i].MatD3D = built.materials[i].material;
            list[i].pTextureFilename = nullptr;
            if (built.materials[i].hasTexture) {
                std::memcpy(text, built.materials[i].texture.c_str(), built.materials[i].texture.size() + 1);
                list[i].pTextureFilename = text;
                text += built.materials[i].texture.size() + 1;
            }
        }
        *materials = buffer;
    }
    if (effectInstances)
        *effectInstances = new DataBuffer(count * sizeof(D3DXEFFECTINSTANCE));
    if (adjacency)
        *adjacency = MakeBuffer(built.adjacency.data(), built.adjacency.size());
    if (materialCount)
        *materialCount = static_cast<DWORD>(count);
    return D3D_OK;
}

// Each optional output is reset only when it is given; mesh must be non-null, which every caller
// checks first.
void ClearOutputs(LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, LPD3DXBUFFER* effectInstances,
    DWORD* materialCount, ID3DXMesh** mesh)
{
    if (adjacency)
        *adjacency = nullptr;
    if (materials)
        *materials = nullptr;
    if (effectInstances)
        *effectInstances = nullptr;
    if (materialCount)
        *materialCount = 0;
    *mesh = nullptr;
}

// A loader that ran out of memory part way gives back what it had delivered.
HRESULT OutOfMemory(LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, LPD3DXBUFFER* effectInstances,
    DWORD* materialCount, ID3DXMesh** mesh, LPD3DXSKININFO* skinInfo = nullptr)
{
    // Releases whatever was already delivered; this relies on the outputs having been cleared at
    // entry, so a slot not yet delivered holds null.
    for (LPD3DXBUFFER* buffer : {adjacency, materials, effectInstances}) {
        if (buffer && *buffer)
            (*buffer)->Release();
    }
    if (*mesh)
        (*mesh)->Release();
    // Skin info is optional here and defaults to null for the loaders that have none.
    if (skinInfo && *skinInfo) {
        (*skinInfo)->Release();
        *skinInfo = nullptr;
    }
    ClearOutputs(adjacency, materials, effectInstances, materialCount, mesh);
    return E_OUTOFMEMORY;
}

HRESULT LoadFromText(const char* data, size_t size, const std::string& source, DWORD options,
    IDirect3DDevice9* device, LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, LPD3DXBUFFER* effectInstances,
    DWORD* materialCount, ID3DXMesh** mesh)
{
    std::shared_ptr<const XDocument> document;
    // A parse failure returns ReadXDocument's code unchanged.
    if (HRESULT hr = ReadXDocument(data, size, source, StandardTemplates(), &document); FAILED(hr))
        return hr;
    std::vector<PlacedXMesh> parts;
    std::string message;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // A file whose objects hold 1,000 values allows placed meshes totalling 65,536 + 8,000 =
    // 73,536 values.
    uint64_t budget = kPlacementAllowance;
    for (const auto& object : document->objects)
        budget += kPlacementsPerValue * object->values.size();
    // Every top-level object starts from the identity, and one shared budget covers all of them.
    for (const XObject* object : document->topLevel) {
        if (!CollectMeshes(*object, identity, source, &parts, &budget, &message)) {
            ReportXFileFailure(message);
            return E_FAIL;
        }
    }
    // A file with frames but no meshes fails rather than giving an empty mesh.
    if (parts.empty()) {
        ReportXFileFailure(source + ": the file holds no mesh");
        return E_FAIL;
    }
    BuiltXMesh built;
    // BuildXMesh joins all placed parts into one mesh before delivery.
    BuildXMesh(parts, &built);
    return Deliver(built, options, device, adjacency, materials, effectInstances, materialCount, mesh);
}

} // namespace
} // namespace platform::d3dx9

HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR pFilename, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
    LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances,
    DWORD* pNumMaterials, LPD3DXMESH* ppMesh)
{
    using namespace platform::d3dx9;
    // Checked before ClearOutputs, which writes *ppMesh; the other arguments are checked
    // afterwards, so even an invalid call leaves the outputs cleared.
    if (!ppMesh)
        return D3DERR_INVALIDCALL;
    ClearOutputs(ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
    if (!pFilename || !pD3DDevice)
        return D3DERR_INVALIDCALL;
    try {
        std::string bytes;
        std::string message;
        // The file name serves as the source in every failure message.
        if (!ReadXFileBytes(pFilename, &bytes, &message)) {
            ReportXFileFailure(message);
            return E_FAIL;
        }
        return LoadFromText(bytes.data(), bytes.size(), pFilename, Options, pD3DDevice, ppAdjacency,
            ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
    }
}

HRESULT WINAPI D3DXLoadMeshFromXInMemory(LPCVOID Memory, DWORD SizeOfMemory, DWORD Options,
    LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials,
    LPD3DXBUFFER* ppEffectInstances, DWORD* pNumMaterials, LPD3DXMESH* ppMesh)
{
    using namespace platform::d3dx9;
    if (!ppMesh)
        return D3DERR_INVALIDCALL;
    ClearOutputs(ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
    // Null memory is accepted only with size 0, which reaches the parser as empty text.
    if ((!Memory && SizeOfMemory > 0) || !pD3DDevice)
        return D3DERR_INVALIDCALL;
    try {
        return LoadFromText(static_cast<const char*>(Memory), SizeOfMemory, "(memory)", Options, pD3DDevice,
            ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
    }
}

HRESULT WINAPI D3DXLoadSkinMeshFromXof(LPD3DXFILEDATA pxofMesh, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
    LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances, DWORD* pMatOut,
    LPD3DXSKININFO* ppSkinInfo, LPD3DXMESH* ppMesh)
{
    using namespace platform::d3dx9;
    if (!ppMesh)
        return D3DERR_INVALIDCALL;
    ClearOutputs(ppAdjacency, ppMaterials, ppEffectInstances, pMatOut, ppMesh);
    if (ppSkinInfo)
        *ppSkinInfo = nullptr;
    // Only XFileData objects are accepted; any other ID3DXFileData implementation is an invalid
    // call.
    auto* data = dynamic_cast<XFileData*>(pxofMesh);
    if (!data || !pD3DDevice)
        return D3DERR_INVALIDCALL;
    try {
        const XObject& object = data->Object().Resolved();
        const std::string& source = data->Document()->source;
        if (object.type->guid != TID_D3DRMMesh) {
            ReportXFileFailure(source + "(" + std::to_string(object.line) + "): not a Mesh object");
            return E_FAIL;
        }
        // A single part with the identity matrix keeps the vertices as they are stored in the
        // object.
        std::vector<PlacedXMesh> parts(1);
        D3DXMatrixIdentity(&parts[0].matrix);
        std::string message;
        if (!ReadXMesh(object, source, &parts[0].data, &message)) {
            ReportXFileFailure(message);
            return E_FAIL;
        }
        BuiltXMesh built;
        BuildXMesh(parts, &built);
        if (HRESULT hr = Deliver(
                built, Options, pD3DDevice, ppAdjacency, ppMaterials, ppEffectInstances, pMatOut, ppMesh);
            FAILED(hr))
            return hr;
        // Built from the delivered mesh's vertex count and declaration so that the skin matches
        // the mesh. It is stored in *ppSkinInfo before the setters run, so an allocation failure
        // among them is released by OutOfMemory.
        if (ppSkinInfo) {
            auto* skin = new SkinInfo(built.contents.VertexCount(), built.contents.declaration,
                static_cast<DWORD>(built.bones.size()));
            *ppSkinInfo = skin;
            // Bone b of the skin takes the name, offset and influence lists of built bone b.
            for (DWORD b = 0; b < built.bones.size(); ++b) {
                const XBone& bone = built.bones[b];
                skin->SetBoneName(b, bone.name.c_str());
                skin->SetBoneOffsetMatrix(b, &bone.offset);
                skin->SetBoneInfluence(
                    b, static_cast<DWORD>(bone.vertices.size()), bone.vertices.data(), bone.weights.data());
            }
        }
        return D3D_OK;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(ppAdjacency, ppMaterials, ppEffectInstances, pMatOut, ppMesh, ppSkinInfo);
    }
}
