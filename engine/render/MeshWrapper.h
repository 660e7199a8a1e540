#pragma once
// A drawable mesh: an ID3DXMesh and its subsets, each drawn on its own with DrawIndexedPrimitive so
// that it can have its own material, draw order and, for thin two-sided parts, a second pass with
// the opposite culling. Bakes a matrix into the vertices, bounds the mesh, finds subset centres,
// converts the mesh for indexed skinning and lets a material add vertex elements.

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

#include <d3dx9.h>

#include <cstdint>
#include <memory>
#include <vector>

class Material;
class SkinBinding;
struct PlacedVertices;

// One subset: the attribute range (or the first five fields of a bone combination), its slot in
// the draw order, whether it is drawn and drawn from both sides, and its centre once computed.
struct SubsetRecord {
    uint32_t attribId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    // Draw order: the node draws, for i = 0, 1, ..., the subset named by record i's index.
    uint32_t index = 0;
    bool enabled = true;
    bool twoSided = false;
    std::unique_ptr<Vector3> centre; // a copy has its own

    SubsetRecord() = default;
    SubsetRecord(const SubsetRecord& other);
    SubsetRecord& operator=(const SubsetRecord& other);
    SubsetRecord(SubsetRecord&&) = default;
    SubsetRecord& operator=(SubsetRecord&&) = default;
};

class MeshWrapper {
public:
    MeshWrapper() = default;
    ~MeshWrapper();
    MeshWrapper(const MeshWrapper&) = delete;
    MeshWrapper& operator=(const MeshWrapper&) = delete;

    // Takes mesh (a reference added) with one record per attribute-table entry. A mesh without a
    // table gets one record over all its faces and vertices. A failure of the table leaves the
    // wrapper as it was.
    HRESULT Wrap(ID3DXMesh* mesh);
    // Takes mesh with one record per bone combination (count D3DXBONECOMBINATIONs in buffer).
    HRESULT WrapBoneCombinations(ID3DXMesh* mesh, ID3DXBuffer* combinations, DWORD count);
    // A new wrapper (the caller owns it) with a copy of the mesh in its own options and layout, of
    // the records and of the box; an empty wrapper without a mesh.
    MeshWrapper* Clone() const;
    // Positions (with translation) and, when there are normals, normals (3x3 part, not
    // renormalised) times matrix, in place; the box is dropped. True; false without a mesh.
    bool BakeMatrix(const Matrix4& matrix);
    // The box of every vertex some face uses, computed once; null without a mesh.
    const BoundingBox* GetBoundingBox();
    // Draws subset index (below the number of records: E_INVALIDARG otherwise) with the mesh's
    // buffers and declaration; a two-sided subset back faces first, then front faces, the cull
    // mode as before afterwards. `placed`, when given, stands in for the mesh's vertices and their
    // layout: the same vertices placed in the world (SkinnedVertices).
    HRESULT DrawSubset(size_t index, IDirect3DDevice9* device, const PlacedVertices* placed = nullptr);
    void SetTwoSided(bool twoSided);
    // The mean of the distinct vertices of the subset, computed once; null for a subset that uses
    // none (computed again on the next call).
    const Vector3* GetSubsetCenter(size_t index);
    // Converts the mesh for indexed vertex blending with a palette of min(bones, 20): the wrapper
    // then holds the blended mesh, one record per bone combination. A new binding (the caller owns
    // it), or null without a mesh, without bones or when the conversion fails (the mesh is kept).
    SkinBinding* ConvertToSkinned(ID3DXSkinInfo* skin);
    // Material::PrepareMesh with the wrapper's mesh, which the material may replace.
    HRESULT PrepareForMaterial(Material& material);

    ID3DXMesh* Mesh() const { return m_mesh; }
    std::vector<SubsetRecord>& Subsets() { return m_subsets; }
    const std::vector<SubsetRecord>& Subsets() const { return m_subsets; }

private:
    // Declaration and buffers, made and fetched on the first bind, then set on the device.
    void BindBuffers(IDirect3DDevice9* device);
    void ReleaseBound();
    void Swap(MeshWrapper& other);

    ID3DXMesh* m_mesh = nullptr;
    std::vector<SubsetRecord> m_subsets;
    std::unique_ptr<BoundingBox> m_box;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
};
