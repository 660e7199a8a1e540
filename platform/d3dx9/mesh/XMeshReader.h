#pragma once
// X file Mesh objects read into memory (positions, polygons, normals, texture coordinates,
// colours, materials, skin weights) and built into one mesh: vertices split where a position meets
// different normals, polygons fanned into triangles, faces sorted by material, adjacency found
// through the shared positions.

#include "platform/d3dx9/mesh/Mesh.h"
#include "platform/d3dx9/xfile/XDocument.h"

#include <array>
#include <string>
#include <vector>

namespace platform::d3dx9 {

struct XMaterial {
    D3DMATERIAL9 material {};
    bool hasTexture = false;
    std::string texture;
};

struct XBone {
    std::string name;
    std::vector<DWORD> vertices;
    std::vector<float> weights;
    D3DXMATRIX offset;
};

struct XMeshData {
    std::vector<std::array<float, 3>> positions;
    std::vector<uint32_t> faceStarts; // into faceIndices; one more than the faces
    std::vector<uint32_t> faceIndices;
    bool hasNormals = false;
    std::vector<std::array<float, 3>> normals;
    std::vector<uint32_t> normalIndices; // beside faceIndices
    bool hasUv = false;
    std::vector<std::array<float, 2>> uv; // per position
    bool hasColours = false;
    std::vector<D3DCOLOR> colours; // per position
    std::vector<XMaterial> materials; // empty: the default material
    std::vector<DWORD> faceMaterials; // per polygon
    std::vector<XBone> bones;
};

// Reads a Mesh object (or a reference to one). False with a message naming source and line for
// anything that does not hold together: faces past the vertices, normals or texture coordinates
// that do not match, material indices past the materials, skin weights past the vertices.
bool ReadXMesh(const XObject& mesh, const std::string& source, XMeshData* out, std::string* message);

// A read mesh and the matrix that places it.
struct PlacedXMesh {
    XMeshData data;
    D3DXMATRIX matrix;
};

struct BuiltXMesh {
    MeshContents contents; // attribute-sorted, with its table
    std::vector<XMaterial> materials;
    std::vector<DWORD> adjacency;
    std::vector<XBone> bones; // influences on the built vertices
    bool needsWideIndices = false;
};

// Joins the meshes into one (materials one after another).
void BuildXMesh(const std::vector<PlacedXMesh>& parts, BuiltXMesh* out);

} // namespace platform::d3dx9
