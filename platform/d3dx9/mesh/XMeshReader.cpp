/*
 * Reads an X file Mesh object and its child data objects into XMeshData, checking each count and
 * index against the values the object holds and against the mesh read so far. It then joins any
 * number of placed meshes into one vertex buffer and index list. MeshReader::Mesh reads positions
 * and polygons before it walks the children, because the normal, texture, colour, material and
 * skin readers all check against positions or faceStarts. Every failure goes through Fail, which
 * writes the caller's message string and returns false. BuildXMesh works only from read data: it
 * splits vertices, fans polygons into triangles, sorts triangles by material and derives adjacency
 * from shared positions.
 */
#include "platform/d3dx9/mesh/XMeshReader.h"

#include "platform/d3dx9/mesh/MeshAdjacency.h"
#include "platform/d3dx9/mesh/VertexElements.h"

#include <rmxfguid.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

const GUID DXFILEOBJ_XSkinMeshHeader
    = {0x3CF169CE, 0xFF7C, 0x44AB, {0x93, 0xC0, 0xF7, 0x8F, 0x62, 0xD1, 0x72, 0xE2}};
// Compared with each Mesh child's type, so skin weight objects are sent to SkinWeights.
const GUID DXFILEOBJ_SkinWeights
    = {0x6F0D123B, 0xBAD2, 0x4167, {0xA0, 0xD0, 0x80, 0x22, 0x4F, 0x25, 0xFA, 0xBB}};

namespace platform::d3dx9 {
namespace {

class MeshReader {
public:
    // Keeps references to the caller's source name and message string, so both must outlive the
    // reader; ReadXMesh keeps them alive for the one call it makes.
    MeshReader(const std::string& source, std::string* message) : m_source(source), m_message(*message) { }

    bool Mesh(const XObject& object, XMeshData* out);

private:
    bool Fail(const XObject& object, const std::string& text)
    {
        m_message = m_source + "(" + std::to_string(object.line) + "): " + text;
        return false;
    }
    // A count read from the object that cannot be larger than the values left (each element
    // needs at least per values).
    bool Count(XValueReader& values, const XObject& object, size_t per, uint32_t* count, const char* what)
    {
        if (!values.Dword(count))
            return Fail(object, std::string("malformed ") + object.type->name + ": no " + what);
        // Widened to 64 bits so that a count near 2^32 times per cannot wrap; a vertex count of
        // 1000 needs 3000 values, so an object holding 100 fails here before any vector is resized
        // to the count.
        if (static_cast<uint64_t>(*count) * per > values.Remaining())
            return Fail(object,
                std::string(object.type->name) + ": " + what + " " + std::to_string(*count)
                    + " is more than the object holds");
        return true;
    }
    // Stops at the first missing value; the entries of out written before it are left as they are.
    bool Floats(XValueReader& values, const XObject& object, float* out, int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!values.Float(&out[i]))
                return Fail(object, "malformed " + object.type->name + ": a number is missing");
        }
        return true;
    }

    bool Normals(const XObject& object, XMeshData* out);
    bool TextureCoords(const XObject& object, XMeshData* out);
    bool Colours(const XObject& object, XMeshData* out);
    bool MaterialList(const XObject& object, XMeshData* out);
    bool Material(const XObject& object, XMaterial* out);
    bool SkinWeights(const XObject& object, XMeshData* out);

    const std::string& m_source;
    std::string& m_message;
};

bool MeshReader::Mesh(const XObject& reference, XMeshData* out)
{
    // Follows a reference to the object it names, so a Mesh given by reference reads the same
    // data.
    const XObject& object = reference.Resolved();
    *out = XMeshData();
    XValueReader values(object);
    uint32_t vertices = 0;
    // Each vertex is three floats, hence at least three values per vertex.
    if (!Count(values, object, 3, &vertices, "vertex count"))
        return false;
    if (vertices == 0)
        return Fail(object, "mesh has no vertices");
    out->positions.resize(vertices);
    for (auto& p : out->positions) {
        if (!Floats(values, object, p.data(), 3))
            return false;
    }
    uint32_t faces = 0;
    // One value per face is the least it can take, its corner count; the corners themselves are
    // then read one by one.
    if (!Count(values, object, 1, &faces, "face count"))
        return false;
    if (faces == 0)
        return Fail(object, "mesh has no faces");
    // faceStarts holds where each polygon's corners begin in faceIndices, plus a closing entry:
    // faces of 3 and 4 corners give faceStarts {0, 3, 7} and seven faceIndices.
    out->faceStarts.reserve(faces + 1);
    for (uint32_t f = 0; f < faces; ++f) {
        uint32_t corners = 0;
        if (!Count(values, object, 1, &corners, "corner count"))
            return false;
        if (corners < 3)
            return Fail(object, "face " + std::to_string(f) + " has fewer than 3 corners");
        out->faceStarts.push_back(static_cast<uint32_t>(out->faceIndices.size()));
        for (uint32_t i = 0; i < corners; ++i) {
            uint32_t index = 0;
            if (!values.Dword(&index))
                return Fail(object, "malformed Mesh: a corner is missing");
            // Each corner must name a read position, which lets later code index positions, uv and
            // colours by faceIndices without further checks.
            if (index >= vertices)
                return Fail(object,
                    "face " + std::to_string(f) + " names vertex " + std::to_string(index) + " of "
                        + std::to_string(vertices));
            out->faceIndices.push_back(index);
        }
    }
    // The closing entry makes faceStarts[f + 1] - faceStarts[f] the corner count of every face,
    // the last one included, and gives faceStarts at least two entries for the child readers.
    out->faceStarts.push_back(static_cast<uint32_t>(out->faceIndices.size()));
    bool normals = false, uv = false, colours = false, materials = false;
    // Only the first child of each kind among normals, texture coordinates, colours and material
    // list is read; later ones of those kinds and unknown types are passed over, while every
    // SkinWeights child adds one bone.
    for (const XObject* child : object.children) {
        const XObject& c = child->Resolved();
        const GUID& type = c.type->guid;
        if (type == TID_D3DRMMeshNormals && !normals) {
            normals = true;
            if (!Normals(c, out))
                return false;
        } else if (type == TID_D3DRMMeshTextureCoords && !uv) {
            uv = true;
            if (!TextureCoords(c, out))
                return false;
        } else if (type == TID_D3DRMMeshVertexColors && !colours) {
            colours = true;
            if (!Colours(c, out))
                return false;
        } else if (type == TID_D3DRMMeshMaterialList && !materials) {
            materials = true;
            if (!MaterialList(c, out))
                return false;
        } else if (type == DXFILEOBJ_SkinWeights) {
            if (!SkinWeights(c, out))
                return false;
        }
    }
    // Without a material list every polygon takes material 0, which BuildXMesh maps to this mesh's
    // first material or its grey default.
    if (out->faceMaterials.empty())
        out->faceMaterials.assign(faces, 0);
    return true;
}

bool MeshReader::Normals(const XObject& object, XMeshData* out)
{
    XValueReader values(object);
    uint32_t count = 0;
    if (!Count(values, object, 3, &count, "normal count"))
        return false;
    // Normals form their own array; normalIndices below pairs each face corner with one of them.
    out->normals.resize(count);
    for (auto& n : out->normals) {
        if (!Floats(values, object, n.data(), 3))
            return false;
    }
    uint32_t faces = 0;
    if (!Count(values, object, 1, &faces, "face count"))
        return false;
    const size_t polygons = out->faceStarts.size() - 1;
    // Normal faces must match the mesh polygon for polygon and corner for corner, so normalIndices
    // ends up as long as faceIndices and is read at the same position i.
    if (faces != polygons)
        return Fail(object,
            "MeshNormals has " + std::to_string(faces) + " faces, the mesh " + std::to_string(polygons));
    out->normalIndices.reserve(out->faceIndices.size());
    for (size_t f = 0; f < polygons; ++f) {
        uint32_t corners = 0;
        if (!values.Dword(&corners))
            return Fail(object, "malformed MeshNormals: a face is missing");
        if (corners != out->faceStarts[f + 1] - out->faceStarts[f])
            return Fail(object,
                "MeshNormals face " + std::to_string(f) + " has another corner count than the mesh's");
        for (uint32_t i = 0; i < corners; ++i) {
            uint32_t index = 0;
            if (!values.Dword(&index))
                return Fail(object, "malformed MeshNormals: a corner is missing");
            if (index >= count)
                return Fail(object,
                    "MeshNormals face " + std::to_string(f) + " names normal " + std::to_string(index)
                        + " of " + std::to_string(count));
            out->normalIndices.push_back(index);
        }
    }
    // Set only after every check has passed, so hasNormals true means normalIndices runs beside
    // faceIndices.
    out->hasNormals = true;
    return true;
}

bool MeshReader::TextureCoords(const XObject& object, XMeshData* out)
{
    XValueReader values(object);
    uint32_t count = 0;
    if (!Count(values, object, 2, &count, "coordinate count"))
        return false;
    // Coordinates are per position, not per corner, so their count must equal the vertex count
    // exactly.
    if (count != out->positions.size())
        return Fail(object,
            "MeshTextureCoords has " + std::to_string(count) + " coordinates for "
                + std::to_string(out->positions.size()) + " vertices");
    out->uv.resize(count);
    for (auto& t : out->uv) {
        if (!Floats(values, object, t.data(), 2))
            return false;
    }
    out->hasUv = true;
    return true;
}

bool MeshReader::Colours(const XObject& object, XMeshData* out)
{
    XValueReader values(object);
    uint32_t count = 0;
    // Each entry is a vertex index plus four floats, hence at least five values per colour.
    if (!Count(values, object, 5, &count, "colour count"))
        return false;
    // Vertices the object does not list stay opaque white; an index listed twice keeps its last
    // colour.
    out->colours.assign(out->positions.size(), 0xFFFFFFFF);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t index = 0;
        float rgba[4];
        if (!values.Dword(&index) || !Floats(values, object, rgba, 4))
            return Fail(object, "malformed MeshVertexColors");
        if (index >= out->positions.size())
            return Fail(object, "MeshVertexColors names vertex " + std::to_string(index));
        // Clamps to [0, 1], treats NaN as 0, then scales and rounds: 0.5 gives lround(127.5) =
        // 128.
        auto channel = [](float v) {
            return static_cast<D3DCOLOR>(
                std::lround(std::isnan(v) ? 0.0f : std::min(std::max(v, 0.0f), 1.0f) * 255.0f));
        };
        // Packs alpha, red, green, blue from the high byte down; red 1, green 0.5, blue 0, alpha 1
        // gives 0xFFFF8000.
        out->colours[index] = (channel(rgba[3]) << 24) | (channel(rgba[0]) << 16) | (channel(rgba[1]) << 8)
            | channel(rgba[2]);
    }
    out->hasColours = true;
    return true;
}

bool MeshReader::MaterialList(const XObject& object, XMeshData* out)
{
    XValueReader values(object);
    uint32_t count = 0;
    uint32_t faces = 0;
    // The first value is the number of materials, the second the number of face indices that
    // follow.
    if (!values.Dword(&count) || !Count(values, object, 1, &faces, "face count"))
        return Fail(object, "malformed MeshMaterialList");
    const size_t polygons = out->faceStarts.size() - 1;
    if (faces > polygons)
        return Fail(object,
            "MeshMaterialList has " + std::to_string(faces) + " faces, the mesh " + std::to_string(polygons));
    // Material children are gathered in order with references resolved; any beyond the declared
    // count are never read.
    std::vector<const XObject*> materials;
    for (const XObject* child : object.children) {
        if (child->Resolved().type->guid == TID_D3DRMMaterial)
            materials.push_back(&child->Resolved());
    }
    if (materials.size() < count)
        return Fail(object,
            "MeshMaterialList names " + std::to_string(count) + " materials and holds "
                + std::to_string(materials.size()));
    out->faceMaterials.assign(polygons, 0);
    for (uint32_t f = 0; f < faces; ++f) {
        uint32_t index = 0;
        if (!values.Dword(&index))
            return Fail(object, "malformed MeshMaterialList: a face is missing");
        if (index >= count)
            return Fail(object,
                "MeshMaterialList face " + std::to_string(f) + " names material " + std::to_string(index)
                    + " of " + std::to_string(count));
        // For 5 polygons and a list {0, 1, 2}, the loop below also gives faces 3 and 4 material 2;
        // with an empty list every face keeps 0.
        out->faceMaterials[f] = index;
    }
    // A shorter list gives its last material to the remaining faces.
    for (size_t f = faces; f < polygons && faces > 0; ++f)
        out->faceMaterials[f] = out->faceMaterials[faces - 1];
    out->materials.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Index i in faceMaterials refers to materials[i], the ith Material child in order.
        if (!Material(*materials[i], &out->materials[i]))
            return false;
    }
    return true;
}

bool MeshReader::Material(const XObject& object, XMaterial* out)
{
    XValueReader values(object);
    float v[11];
    // Eleven floats: diffuse RGBA, specular power, specular RGB, emissive RGB; the object holds no
    // alpha for specular or emissive and no ambient, so those are set to 1 and to zero.
    if (!Floats(values, object, v, 11))
        return false;
    out->material.Diffuse = {v[0], v[1], v[2], v[3]};
    out->material.Power = v[4];
    out->material.Specular = {v[5], v[6], v[7], 1.0f};
    out->material.Emissive = {v[8], v[9], v[10], 1.0f};
    out->material.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    // Only the first TextureFilename child is used, and a malformed one fails the whole mesh.
    for (const XObject* child : object.children) {
        const XObject& c = child->Resolved();
        if (c.type->guid != TID_D3DRMTextureFilename)
            continue;
        XValueReader name(c);
        const char* text = nullptr;
        if (!name.String(&text))
            return Fail(c, "malformed TextureFilename");
        out->hasTexture = true;
        out->texture = text;
        break;
    }
    return true;
}

bool MeshReader::SkinWeights(const XObject& object, XMeshData* out)
{
    XValueReader values(object);
    XBone bone;
    const char* name = nullptr;
    uint32_t count = 0;
    // Each influence needs a vertex index and a weight, hence at least two values per weight.
    if (!values.String(&name) || !Count(values, object, 2, &count, "weight count"))
        return Fail(object, "malformed SkinWeights");
    bone.name = name;
    bone.vertices.resize(count);
    bone.weights.resize(count);
    // The object holds all vertex indices first, then all weights in the same order, then the
    // sixteen floats of the offset matrix.
    for (auto& vertex : bone.vertices) {
        if (!values.Dword(&vertex))
            return Fail(object, "malformed SkinWeights: a vertex is missing");
        // This check against positions is why skin weights can only be read after Mesh has filled
        // positions.
        if (vertex >= out->positions.size())
            return Fail(object,
                "SkinWeights of '" + bone.name + "' names vertex " + std::to_string(vertex) + " of "
                    + std::to_string(out->positions.size()));
    }
    if (!Floats(values, object, bone.weights.data(), static_cast<int>(count)))
        return false;
    float m[16];
    if (!Floats(values, object, m, 16))
        return false;
    // D3DXMATRIX takes the sixteen floats in row order.
    bone.offset = D3DXMATRIX(m);
    out->bones.push_back(std::move(bone));
    return true;
}

// A point goes through D3DXVec3TransformCoord, which applies translation and divides by w; a
// normal goes through D3DXVec3TransformNormal, which uses only the upper 3x3 part.
D3DXVECTOR3 Transform(const std::array<float, 3>& p, const D3DXMATRIX& m, bool point)
{
    D3DXVECTOR3 v(p[0], p[1], p[2]);
    D3DXVECTOR3 out;
    if (point)
        D3DXVec3TransformCoord(&out, &v, &m);
    else
        D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

} // namespace

// On failure message holds the text from Fail and out holds whatever was read before it.
bool ReadXMesh(const XObject& mesh, const std::string& source, XMeshData* out, std::string* message)
{
    MeshReader reader(source, message);
    return reader.Mesh(mesh, out);
}

void BuildXMesh(const std::vector<PlacedXMesh>& parts, BuiltXMesh* out)
{
    *out = BuiltXMesh();
    // The vertex format is the union over all parts, so a part without normals, colours or uv
    // still fills those fields: zero normals and uv from the zeroed buffer, white colours.
    bool normals = false, uv = false, colours = false;
    for (const PlacedXMesh& part : parts) {
        normals = normals || part.data.hasNormals;
        uv = uv || part.data.hasUv;
        colours = colours || part.data.hasColours;
    }
    DWORD fvf = D3DFVF_XYZ;
    if (normals)
        fvf |= D3DFVF_NORMAL;
    if (colours)
        fvf |= D3DFVF_DIFFUSE;
    if (uv)
        fvf |= D3DFVF_TEX1;
    MeshContents& contents = out->contents;
    DeclarationFromFvf(fvf, &contents.declaration);
    contents.stride = D3DXGetDeclVertexSize(contents.declaration.data(), 0);
    // Each pointer is null when the format lacks that field; its Offset is the byte position
    // inside one vertex of stride bytes.
    const D3DVERTEXELEMENT9* normalElement = FindElement(contents.declaration, D3DDECLUSAGE_NORMAL, 0);
    const D3DVERTEXELEMENT9* colourElement = FindElement(contents.declaration, D3DDECLUSAGE_COLOR, 0);
    const D3DVERTEXELEMENT9* uvElement = FindElement(contents.declaration, D3DDECLUSAGE_TEXCOORD, 0);

    // Output vertex -> the joined position it came from; every position keeps its own slot.
    std::vector<DWORD> positionOf;
    std::vector<DWORD> faceAttributes;
    std::vector<uint32_t> triangles;
    DWORD materialBase = 0;
    for (const PlacedXMesh& part : parts) {
        const XMeshData& d = part.data;
        // base counts the output vertices of earlier parts, so adding it turns this part's local
        // vertex numbers into global ones.
        const DWORD base = static_cast<DWORD>(positionOf.size());
        const size_t count = d.positions.size();
        std::vector<int64_t> slotNormal(count, -1);
        std::map<std::pair<uint32_t, uint32_t>, DWORD> extra;
        std::vector<std::pair<uint32_t, int64_t>> vertices; // (position, normal) per output vertex
        // The first count output vertices are the positions themselves, one slot each even when no
        // face uses it.
        for (uint32_t p = 0; p < count; ++p)
            vertices.push_back({p, -1});
        std::vector<DWORD> corner(d.faceIndices.size());
        for (size_t i = 0; i < d.faceIndices.size(); ++i) {
            const uint32_t p = d.faceIndices[i];
            // Signed on both sides: an unsigned index would turn "no normal" into a huge one.
            const int64_t n = d.hasNormals ? static_cast<int64_t>(d.normalIndices[i]) : int64_t {-1};
            // A slot still without a normal, or already holding this very normal, takes the
            // corner; when the mesh has no normals n is -1 and every corner lands on its
            // position's slot.
            if (vertices[p].second < 0 || vertices[p].second == n) {
                vertices[p].second = n;
                corner[i] = p;
                continue;
            }
            // A position met with another normal gets one extra vertex per distinct (position,
            // normal) pair: position 0 with normals 2, 5 and 2 again keeps slot 0 for normal 2 and
            // one new vertex at the end for normal 5, reused by any later corner with (0, 5).
            const auto found = extra.find({p, static_cast<uint32_t>(n)});
            if (found != extra.end()) {
                corner[i] = found->second;
            } else {
                const DWORD v = static_cast<DWORD>(vertices.size());
                vertices.push_back({p, n});
                extra[{p, static_cast<uint32_t>(n)}] = v;
                corner[i] = v;
            }
        }
        // contents.vertices is raw bytes, so first is a byte offset and each vertex starts stride
        // bytes after the one before.
        const size_t first = contents.vertices.size();
        contents.vertices.resize(first + vertices.size() * contents.stride, 0);
        for (size_t v = 0; v < vertices.size(); ++v) {
            BYTE* vertex = contents.vertices.data() + first + v * contents.stride;
            const uint32_t p = vertices[v].first;
            const D3DXVECTOR3 position = Transform(d.positions[p], part.matrix, true);
            // Position is the first element of the declaration, at offset 0, three floats.
            std::memcpy(vertex, &position, 12);
            if (normalElement && vertices[v].second >= 0) {
                D3DXVECTOR3 n
                    = Transform(d.normals[static_cast<size_t>(vertices[v].second)], part.matrix, false);
                // A normal of near-zero length after transforming is written as it is rather than
                // divided by its length.
                if (D3DXVec3Length(&n) > 1e-12f)
                    D3DXVec3Normalize(&n, &n);
                std::memcpy(vertex + normalElement->Offset, &n, 12);
            }
            if (colourElement) {
                // Colour and uv come from the position, as both were read per position, so every
                // split copy of a position carries the same ones.
                const D3DCOLOR colour = d.hasColours ? d.colours[p] : 0xFFFFFFFF;
                std::memcpy(vertex + colourElement->Offset, &colour, 4);
            }
            if (uvElement && d.hasUv)
                std::memcpy(vertex + uvElement->Offset, d.uv[p].data(), 8);
            // Every output vertex maps to the output index of its position's slot, so all split
            // copies of one position share one entry; adjacency uses this to join faces across
            // normal seams.
            positionOf.push_back(base + p);
        }
        for (size_t f = 0; f + 1 < d.faceStarts.size(); ++f) {
            const uint32_t begin = d.faceStarts[f];
            const uint32_t end = d.faceStarts[f + 1];
            // Fans each polygon from its first corner: corners c0..c3 give (c0, c1, c2) and (c0,
            // c2, c3), so n corners give n - 2 triangles, each carrying the polygon's material
            // shifted past earlier parts' materials.
            for (uint32_t k = begin + 1; k + 1 < end; ++k) {
                triangles.push_back(base + corner[begin]);
                triangles.push_back(base + corner[k]);
                triangles.push_back(base + corner[k + 1]);
                faceAttributes.push_back(materialBase + d.faceMaterials[f]);
            }
        }
        // A part with no materials gets one grey material, so its all-zero faceMaterials still
        // name an entry of out->materials.
        if (d.materials.empty()) {
            XMaterial grey;
            grey.material.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
            out->materials.push_back(grey);
            materialBase += 1;
        } else {
            out->materials.insert(out->materials.end(), d.materials.begin(), d.materials.end());
            materialBase += static_cast<DWORD>(d.materials.size());
        }
        // A position split into several vertices moves them all alike. Worked out once for all the
        // bones: once per bone took time growing with bones times vertices.
        std::vector<std::vector<DWORD>> copies(d.bones.empty() ? 0 : count);
        // copies lists, for each position, every output vertex made from it: its slot and any
        // extras.
        for (size_t v = 0; v < vertices.size() && !d.bones.empty(); ++v)
            copies[vertices[v].first].push_back(base + static_cast<DWORD>(v));
        for (const XBone& bone : d.bones) {
            XBone built;
            built.name = bone.name;
            built.offset = bone.offset;
            for (size_t i = 0; i < bone.vertices.size(); ++i) {
                // Each weight is repeated on every copy of its vertex; bones from different parts
                // stay separate entries even when their names match.
                for (DWORD v : copies[bone.vertices[i]]) {
                    built.vertices.push_back(v);
                    built.weights.push_back(bone.weights[i]);
                }
            }
            out->bones.push_back(std::move(built));
        }
    }

    // Faces by material, keeping their order within one.
    const size_t faceCount = faceAttributes.size();
    std::vector<size_t> order(faceCount);
    std::iota(order.begin(), order.end(), 0);
    // Sorts triangle numbers by attribute: attributes {1, 0, 1, 0} give order {1, 3, 0, 2}, and
    // the stable sort keeps triangles of one material in their built order.
    std::stable_sort(order.begin(), order.end(),
        [&](size_t a, size_t b) { return faceAttributes[a] < faceAttributes[b]; });
    contents.indices.resize(faceCount * 3);
    contents.attributes.resize(faceCount);
    for (size_t i = 0; i < faceCount; ++i) {
        for (size_t k = 0; k < 3; ++k)
            contents.indices[i * 3 + k] = triangles[order[i] * 3 + k];
        contents.attributes[i] = faceAttributes[order[i]];
    }
    // The table is derived from the sorted indices and attributes, which is why sorting comes
    // first.
    contents.table = AttributeRuns(contents.indices, contents.attributes);
    // Adjacency runs on the sorted indices, so its entries follow the final triangle order.
    out->adjacency = AdjacencyFromPointReps(contents.indices, positionOf);
    // More than 65535 vertices cannot all be addressed by 16-bit indices.
    out->needsWideIndices = contents.VertexCount() > 0xFFFF;
}

} // namespace platform::d3dx9
