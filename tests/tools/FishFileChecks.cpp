/*
 * Parses generator output by its byte and value layouts: ReadPackLayout walks a pack's chunk
 * directory and records how each entry is stored, DecodeAnimBlock turns a block's DWORDs back into
 * sets, tracks and keys, and CheckScene validates a parsed text scene while filling SceneFacts.
 * Each returns an AssertionFailure naming the first broken rule, which can leave its output partly
 * filled. Within CheckScene the frame list is built first, because the spine, bone and offset
 * checks look frames up by name in it.
 */
#include "tests/tools/FishFileChecks.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>

namespace tmtest {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Reads four bytes starting at at as a little-endian unsigned value; e.g. hex bytes 10 27 00 00
// give 0x2710, which is 10000. The caller must keep at + 4 within the string.
uint32_t U32(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8
        | static_cast<uint8_t>(b[at + 2]) << 16
        | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Inflates a raw deflate stream (window bits -15, so no zlib header or checksum) into exactly size
// bytes. It fails unless the stream ends and fills the buffer exactly, so a short stream and an
// overlong one are both refused.
bool InflateRaw(const std::string& in, size_t size, std::string* out)
{
    out->assign(size, '\0');
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = static_cast<uInt>(size);
    const int status = inflate(&z, Z_FINISH);
    const bool ok = status == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return ok;
}

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec operator-(const Vec& a, const Vec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Appends frame and then its sub-frames depth first. Each bind position adds only the frame's own
// translation to base, the parent's position; rotation and scale are ignored. The translation is
// values 12 to 14 of a 16-value FrameTransformMatrix, and a missing or malformed matrix leaves it
// zero. E.g. a parent at (0,0,1) with a child translated by (0,0,-0.5) puts the child at
// (0,0,0.5).
void CollectFrames(const XNode& frame, const std::string& parent, const double* base, SceneFacts* facts)
{
    SceneFrame f;
    f.name = frame.name;
    f.parent = parent;
    if (const XNode* m = frame.Child("FrameTransformMatrix")) {
        if (m->values.size() == 16) {
            for (int i = 0; i < 3; ++i)
                f.translation[i] = m->Number(12 + static_cast<size_t>(i));
        }
    }
    for (int i = 0; i < 3; ++i)
        f.position[i] = base[i] + f.translation[i];
    f.holdsMesh = frame.Child("Mesh") != nullptr;
    facts->frames.push_back(f);
    const double position[3] = {f.position[0], f.position[1], f.position[2]};
    for (const XNode* child : frame.ChildrenOf("Frame"))
        CollectFrames(*child, frame.name, position, facts);
}

// Linear search by name. With duplicate names the first frame in depth-first order wins, and
// nullptr means there is no such frame.
const SceneFrame* FindFrame(const SceneFacts& facts, const std::string& name)
{
    for (const SceneFrame& f : facts.frames) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

// Spatial hash of positions, cells of 0.01.
struct PositionSet {
    std::set<std::tuple<long, long, long>> cells;
    std::vector<Vec> points;

    // Cell index of a coordinate in hundredths, rounded down, so 0.237 falls in cell 23 and -0.001
    // in cell -1.
    static long Cell(double v) { return static_cast<long>(std::floor(v * 100.0)); }
    void Add(const Vec& p)
    {
        cells.insert({Cell(p.x), Cell(p.y), Cell(p.z)});
        points.push_back(p);
    }
    // Returns whether grid holds a point within 0.001 of p on every axis. It scans the 27 cells
    // around p's own because a close point can lie across a cell boundary: 0.2300 is in cell 23
    // while 0.2299 is in cell 22. grid must be keyed with the same Cell indices.
    bool Near(const Vec& p, const std::map<std::tuple<long, long, long>, std::vector<Vec>>& grid) const
    {
        for (long i = -1; i <= 1; ++i) {
            for (long j = -1; j <= 1; ++j) {
                for (long k = -1; k <= 1; ++k) {
                    auto it = grid.find({Cell(p.x) + i, Cell(p.y) + j, Cell(p.z) + k});
                    if (it == grid.end())
                        continue;
                    for (const Vec& q : it->second) {
                        if (std::fabs(q.x - p.x) < 0.001 && std::fabs(q.y - p.y) < 0.001
                            && std::fabs(q.z - p.z) < 0.001)
                            return true;
                    }
                }
            }
        }
        return false;
    }
};

} // namespace

// The pack must be one packed chunk: a 1 byte, then the unpacked size and the stored size as
// words, then the stored bytes at offset 9; differing sizes mark the directory as deflated. The
// directory is 40-byte records, the first a header whose word at 24 counts the records after it,
// so 3 entries need 160 bytes. Entry offsets, at byte 28 of each record, count from the end of the
// directory chunk.
AssertionResult ReadPackLayout(const std::string& b, PackLayout* layout)
{
    if (b.size() < 9 || b[0] != 1)
        return AssertionFailure() << "the directory is not a packed chunk";
    const uint32_t size = U32(b, 1), stored = U32(b, 5);
    if (9 + static_cast<size_t>(stored) > b.size() || size % 40 != 0 || size == 0)
        return AssertionFailure() << "directory sizes " << size << "/" << stored;
    std::string directory = b.substr(9, stored);
    layout->directoryDeflated = stored != size;
    if (layout->directoryDeflated && !InflateRaw(b.substr(9, stored), size, &directory))
        return AssertionFailure() << "the directory does not inflate";
    const size_t area = 9 + stored;
    const uint32_t count = U32(directory, 24);
    if ((count + 1) * 40 != size)
        return AssertionFailure() << "count " << count << " against a directory of " << size;
    for (uint32_t i = 1; i <= count; ++i) {
        const std::string record = directory.substr(i * 40, 40);
        const std::string name = record.substr(0, record.find('\0'));
        const size_t at = area + U32(record, 28);
        // Byte 23 of a record chooses the form: zero means a plain block, a word length followed
        // by that many bytes. Anything else means a packed chunk with the same 9-byte header, raw
        // when both sizes agree and deflated otherwise.
        if (record[23] == 0) {
            if (at + 4 > b.size() || at + 4 + U32(b, at) > b.size())
                return AssertionFailure() << name << ": plain block past the end";
            layout->entryForm[name] = 'p';
        } else {
            if (at + 9 > b.size() || b[at] != 1)
                return AssertionFailure() << name << ": not a packed chunk";
            const uint32_t entrySize = U32(b, at + 1), entryStored = U32(b, at + 5);
            if (at + 9 + entryStored > b.size())
                return AssertionFailure() << name << ": chunk past the end";
            if (entrySize == entryStored) {
                layout->entryForm[name] = 'r';
            } else {
                std::string data;
                // Inflating the entry proves the stored bytes really reach the size the chunk
                // claims.
                if (!InflateRaw(b.substr(at + 9, entryStored), entrySize, &data))
                    return AssertionFailure() << name << ": does not inflate to its size";
                layout->entryForm[name] = 'd';
            }
        }
    }
    return AssertionSuccess();
}

// values[0] is the DWORD count and the values after it are the DWORDs, laid out again as
// little-endian bytes. The stream then holds a set count from 1 to 16; per set, a NUL-terminated
// name and an animation count of at most 64; per animation, a NUL-terminated frame name, a key
// count and 44-byte keys. Names leave later reads unaligned, so every read goes through the
// bounds-checked lambdas or the key-count test.
AssertionResult DecodeAnimBlock(const XNode& block, std::vector<AnimSetRecord>* sets)
{
    if (block.values.empty())
        return AssertionFailure() << "block " << block.name << " has no Count";
    const unsigned long count = block.Count(0);
    if (block.values.size() != count + 1)
        return AssertionFailure() << "block " << block.name << ": Count " << count << " against "
                                  << block.values.size() - 1 << " DWORDs";
    std::string bytes;
    for (unsigned long i = 0; i < count; ++i) {
        const uint32_t word = static_cast<uint32_t>(block.Count(i + 1));
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<char>(word >> (8 * k)));
    }
    size_t at = 0;
    auto u32 = [&](uint32_t* out) {
        if (at + 4 > bytes.size())
            return false;
        *out = U32(bytes, at);
        at += 4;
        return true;
    };
    auto name = [&](std::string* out) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            return false;
        *out = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    uint32_t setCount = 0;
    if (!u32(&setCount) || setCount == 0 || setCount > 16)
        return AssertionFailure() << block.name << ": set count " << setCount;
    for (uint32_t s = 0; s < setCount; ++s) {
        AnimSetRecord set;
        uint32_t animCount = 0;
        if (!name(&set.name) || !u32(&animCount) || animCount > 64)
            return AssertionFailure() << block.name << ": set " << s << " breaks off";
        for (uint32_t a = 0; a < animCount; ++a) {
            AnimTrackRecord track;
            uint32_t keyCount = 0;
            // The whole run of keys is bounds-checked here, so the copies below need no check of
            // their own; 44ull keeps the product from wrapping for a large key count.
            if (!name(&track.frame) || !u32(&keyCount) || at + 44ull * keyCount > bytes.size())
                return AssertionFailure()
                    << block.name << ": animation " << a << " of set " << s << " breaks off";
            for (uint32_t k = 0; k < keyCount; ++k) {
                AnimKeyRecord key;
                // Each key holds the time word and then scale (3 floats), rotation (4) and
                // position (3), copied from bytes 4, 16 and 32.
                key.time = U32(bytes, at);
                std::memcpy(key.scale, bytes.data() + at + 4, 12);
                std::memcpy(key.rotation, bytes.data() + at + 16, 16);
                std::memcpy(key.position, bytes.data() + at + 32, 12);
                at += 44;
                track.keys.push_back(key);
            }
            set.tracks.push_back(track);
        }
        sets->push_back(set);
    }
    // Only zero padding that fills out the last DWORD may follow: up to 3 NUL bytes pass, while 4
    // spare bytes or any non-zero byte fail.
    if (bytes.size() - at >= 4 || bytes.find_first_not_of('\0', at) != std::string::npos)
        return AssertionFailure() << block.name << ": " << bytes.size() - at << " bytes after the last set";
    return AssertionSuccess();
}

AssertionResult CheckScene(const XTextTree& scene, const std::string& stem, SceneFacts* facts)
{
    *facts = SceneFacts();
    const std::vector<const XNode*> roots = scene.ObjectsOf("Frame");
    if (roots.empty() || roots.front()->name != "Scene_Root")
        return AssertionFailure() << "the first top-level frame is not Scene_Root";
    const double origin[3] = {0, 0, 0};
    // Only the first top-level frame is collected, so frames under any later top-level frame can
    // be found neither as spine frames nor as bones.
    CollectFrames(*roots.front(), "", origin, facts);

    // The spine chain: S01.., each with its lettered sub-frames, every one the child of the last.
    std::string previous = "Scene_Root";
    // S01 to S20 are tried in turn, and the first missing number ends the spine. previous carries
    // over between numbers, so S02 must hang under the last frame of S01's chain.
    for (int k = 1; k <= 20; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "S%02d", k);
        const SceneFrame* f = FindFrame(*facts, name);
        if (!f)
            break;
        facts->spineFrames = k;
        for (std::string current = name;;) {
            const SceneFrame* frame = FindFrame(*facts, current);
            if (frame->parent != previous)
                return AssertionFailure()
                    << current << " is a child of " << frame->parent << ", not of " << previous;
            if (std::fabs(frame->translation[0]) + std::fabs(frame->translation[1])
                    + std::fabs(frame->translation[2])
                < 1e-6)
                return AssertionFailure() << current << " has no translation";
            // Head first at +z: S01 lies in front of the root, every later frame behind the last.
            if (current == "S01" ? frame->translation[2] <= 0.0 : frame->translation[2] >= 0.0)
                return AssertionFailure() << current << " does not lead from the head to the tail";
            facts->spine.push_back(current);
            previous = current;
            // The next lettered sub-frame, in either case.
            const char letter = static_cast<char>('A' + (current.size() - 3));
            std::string next = std::string(name) + letter;
            if (!FindFrame(*facts, next))
                next = std::string(name) + static_cast<char>(letter - 'A' + 'a');
            if (current.size() - 3 >= 25 || !FindFrame(*facts, next))
                break;
            current = next;
        }
    }

    // Exactly one mesh in the frames; a skinned one when there is any skin.
    std::vector<const XNode*> meshes;
    // Gathers meshes under every top-level frame, however deep; a Mesh at top level outside any
    // frame is not counted.
    std::function<void(const XNode&)> walk = [&](const XNode& frame) {
        for (const XNode* m : frame.ChildrenOf("Mesh"))
            meshes.push_back(m);
        for (const XNode* child : frame.ChildrenOf("Frame"))
            walk(*child);
    };
    for (const XNode* root : roots)
        walk(*root);
    if (meshes.size() != 1)
        return AssertionFailure() << meshes.size() << " meshes in the frames";
    const XNode& mesh = *meshes.front();

    // Mesh values run: vertex count, 3 coordinates per vertex, face count, then 4 values per face
    // (corner count and indices). The size test guarantees the face count is present. E.g. 4
    // vertices and 2 faces give 1 + 12 + 1 + 8 = 22 values.
    const size_t nv = mesh.Count(0);
    facts->vertices = nv;
    if (nv == 0 || nv >= 65536 || mesh.values.size() < 1 + 3 * nv + 1)
        return AssertionFailure() << nv << " vertices";
    std::vector<Vec> positions(nv);
    for (size_t i = 0; i < nv; ++i)
        positions[i] = {mesh.Number(1 + 3 * i), mesh.Number(2 + 3 * i), mesh.Number(3 + 3 * i)};
    size_t at = 1 + 3 * nv;
    const size_t nf = mesh.Count(at++);
    facts->faces = nf;
    std::vector<std::array<size_t, 3>> faces;
    for (size_t f = 0; f < nf; ++f) {
        // Each face must be a triangle, checked before its three indices are read, and every index
        // must be below nv.
        if (at + 4 > mesh.values.size() || mesh.Count(at) != 3)
            return AssertionFailure() << "face " << f << " is not a triangle";
        std::array<size_t, 3> face {mesh.Count(at + 1), mesh.Count(at + 2), mesh.Count(at + 3)};
        for (size_t v : face) {
            if (v >= nv)
                return AssertionFailure() << "face " << f << " indexes vertex " << v << " of " << nv;
        }
        faces.push_back(face);
        at += 4;
    }
    if (at != mesh.values.size())
        return AssertionFailure() << "the mesh holds " << mesh.values.size() - at
                                  << " values more than it counts";

    const XNode* normals = mesh.Child("MeshNormals");
    // MeshNormals must repeat both counts: nv normals, then the face count at 1 + 3 * nv.
    if (!normals || normals->Count(0) != nv || normals->Count(1 + 3 * nv) != nf)
        return AssertionFailure() << "MeshNormals do not match the mesh";
    std::vector<Vec> n(nv);
    for (size_t i = 0; i < nv; ++i) {
        n[i] = {normals->Number(1 + 3 * i), normals->Number(2 + 3 * i), normals->Number(3 + 3 * i)};
        if (std::fabs(std::sqrt(Dot(n[i], n[i])) - 1.0) > 0.01)
            return AssertionFailure() << "normal " << i << " is not of unit length";
    }
    size_t against = 0;
    // Winding: the cross product of a face's edges must not point against the sum of its corner
    // normals. E.g. corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), which passes with normals
    // along +z and fails with normals along -z.
    for (const auto& face : faces) {
        const Vec cross
            = Cross(positions[face[1]] - positions[face[0]], positions[face[2]] - positions[face[0]]);
        const Vec sum {n[face[0]].x + n[face[1]].x + n[face[2]].x, n[face[0]].y + n[face[1]].y + n[face[2]].y,
            n[face[0]].z + n[face[1]].z + n[face[2]].z};
        if (Dot(cross, sum) < 0.0)
            ++against;
    }
    if (against > 0)
        return AssertionFailure() << against << " faces wound against their normals";

    const XNode* uv = mesh.Child("MeshTextureCoords");
    if (!uv || uv->Count(0) != nv || uv->values.size() != 1 + 2 * nv)
        return AssertionFailure() << "MeshTextureCoords do not match the mesh";

    const XNode* list = mesh.Child("MeshMaterialList");
    // Values: material count, face count, then one material index per face.
    if (!list || list->Count(1) != nf || list->values.size() != 2 + nf)
        return AssertionFailure() << "MeshMaterialList does not match the faces";
    const size_t materialCount = list->Count(0);
    const std::vector<const XNode*> materials = list->ChildrenOf("Material");
    if (materials.size() != materialCount)
        return AssertionFailure() << materials.size() << " materials against " << materialCount;
    facts->facesPerMaterial.assign(materialCount, 0);
    std::vector<size_t> faceMaterial(nf);
    for (size_t f = 0; f < nf; ++f) {
        faceMaterial[f] = list->Count(2 + f);
        if (faceMaterial[f] >= materialCount)
            return AssertionFailure() << "face " << f << " has material " << faceMaterial[f];
        ++facts->facesPerMaterial[faceMaterial[f]];
    }
    for (const XNode* m : materials) {
        // A material holds 11 values, the 4 of its face colour first, so Number(3) is its alpha.
        if (m->values.size() != 11)
            return AssertionFailure() << "a material holds " << m->values.size() << " values";
        const XNode* texture = m->Child("TextureFilename");
        facts->textures.push_back(texture && !texture->values.empty() ? texture->values[0] : std::string());
        facts->alpha.push_back(m->Number(3));
    }
    // Every material needs a face. A name starting 0000- marks a tag material whose part name lies
    // between that prefix and the last dot (0000-mo1.tga gives mo1). Any other material counts
    // toward drawnFaces and may use only no texture or stem-d.tga.
    for (size_t m = 0; m < materialCount; ++m) {
        if (facts->facesPerMaterial[m] == 0)
            return AssertionFailure()
                << "material " << m << " has no faces (subsets would not match materials)";
        const std::string& t = facts->textures[m];
        if (t.size() > 22 || t.find_first_of("\\/") != std::string::npos)
            return AssertionFailure() << "texture name " << t << " is no bare pack entry name";
        if (t.rfind("0000-", 0) == 0) {
            const std::string part = t.substr(5, t.rfind('.') - 5);
            if (t.find("-d.") != std::string::npos)
                return AssertionFailure() << "tag " << t << " contains -d.";
            facts->tags.push_back(part);
        } else {
            facts->drawnFaces += facts->facesPerMaterial[m];
            if (!t.empty() && t != stem + "-d.tga")
                return AssertionFailure() << "material texture " << t;
        }
    }
    // No tag may begin another tag or repeat it: mo and mo1 fail, because 0000-mo1.tga contains
    // 0000-mo, while pel and per pass.
    for (size_t i = 0; i < facts->tags.size(); ++i) {
        for (size_t j = 0; j < facts->tags.size(); ++j) {
            if (i != j
                && ("0000-" + facts->tags[j] + ".tga").find("0000-" + facts->tags[i]) != std::string::npos)
                return AssertionFailure()
                    << "tag " << facts->tags[i] << " is found inside " << facts->tags[j];
        }
    }

    // Tag subsets repeat body positions (morph frames after the first move away from them); the
    // frames of a morph group list equally many vertices.
    std::map<std::tuple<long, long, long>, std::vector<Vec>> body;
    std::vector<std::set<size_t>> used(materialCount);
    for (size_t f = 0; f < nf; ++f) {
        for (size_t v : faces[f])
            used[faceMaterial[f]].insert(v);
    }
    for (size_t m = 0; m < materialCount; ++m) {
        if (facts->textures[m].rfind("0000-", 0) == 0)
            continue;
        for (size_t v : used[m])
            body[{PositionSet::Cell(positions[v].x), PositionSet::Cell(positions[v].y),
                     PositionSet::Cell(positions[v].z)}]
                .push_back(positions[v]);
    }
    std::map<std::string, std::vector<size_t>> groupSizes;
    PositionSet lookup;
    size_t tagIndex = 0;
    // tagIndex walks tags in the same material order in which the loop above pushed them, one per
    // 0000- material.
    for (size_t m = 0; m < materialCount; ++m) {
        if (facts->textures[m].rfind("0000-", 0) != 0)
            continue;
        const std::string& part = facts->tags[tagIndex++];
        const char last = part.back();
        // A final digit marks a morph frame, so mo1, mo2 and mo3 form group mo. Frames 2 to 9 skip
        // the body test; the first frame and parts without a final digit must repeat body
        // positions.
        if (last >= '1' && last <= '9')
            groupSizes[part.substr(0, part.size() - 1)].push_back(used[m].size());
        if (last >= '2' && last <= '9')
            continue;
        for (size_t v : used[m]) {
            if (!lookup.Near(positions[v], body))
                return AssertionFailure() << "tag " << part << " vertex " << v << " repeats no body vertex";
        }
    }
    for (const auto& [group, sizes] : groupSizes) {
        // A group needs at least two frames, all with the same vertex count, so a lone mo1 fails.
        if (sizes.size() < 2 || std::set<size_t>(sizes.begin(), sizes.end()).size() != 1)
            return AssertionFailure() << "morph group " << group << " has frames of unequal size";
    }

    // Skin.
    const std::vector<const XNode*> weights = mesh.ChildrenOf("SkinWeights");
    facts->skinned = !weights.empty();
    facts->bones = weights.size();
    if (!facts->skinned)
        return AssertionSuccess();
    const XNode* header = mesh.Child("XSkinMeshHeader");
    if (!header || header->values.size() != 3 || header->Count(2) != weights.size())
        return AssertionFailure() << "XSkinMeshHeader does not count the bones";
    if (weights.size() > 20)
        return AssertionFailure() << weights.size() << " bones";
    std::vector<double> sum(nv, 0.0);
    std::vector<int> influences(nv, 0);
    for (const XNode* w : weights) {
        const SceneFrame* frame = FindFrame(*facts, w->values.empty() ? "" : w->values[0]);
        if (!frame)
            return AssertionFailure()
                << "bone " << (w->values.empty() ? "?" : w->values[0]) << " names no frame";
        const size_t count = w->Count(1);
        // SkinWeights values: frame name, count, count vertex indices, count weights, then a
        // 16-value offset matrix.
        if (w->values.size() != 2 + 2 * count + 16)
            return AssertionFailure() << "bone " << frame->name << " holds the wrong number of values";
        for (size_t i = 0; i < count; ++i) {
            const size_t v = w->Count(2 + i);
            if (v >= nv)
                return AssertionFailure() << "bone " << frame->name << " names vertex " << v;
            sum[v] += w->Number(2 + count + i);
            ++influences[v];
        }
        const size_t m = 2 + 2 * count;
        // The first three rows of the offset must equal those of the identity, with no turn or
        // scale. Its translation (values 12 to 14) must be the negated bind position of the bone's
        // frame, so a bone at (0,0,0.5) needs (0,0,-0.5).
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (std::fabs(w->Number(m + static_cast<size_t>(r * 4 + c)) - (r == c ? 1.0 : 0.0)) > 1e-5)
                    return AssertionFailure() << "bone " << frame->name << " offset turns";
            }
            if (std::fabs(w->Number(m + 12 + static_cast<size_t>(r)) + frame->position[r]) > 1e-3)
                return AssertionFailure()
                    << "bone " << frame->name << " offset does not invert its bind position";
        }
    }
    // Every vertex needs 1 to 3 bone influences whose weights sum to 1 within 0.001.
    for (size_t v = 0; v < nv; ++v) {
        if (influences[v] < 1 || influences[v] > 3)
            return AssertionFailure() << "vertex " << v << " has " << influences[v] << " influences";
        if (std::fabs(sum[v] - 1.0) > 1e-3)
            return AssertionFailure() << "vertex " << v << " weights sum to " << sum[v];
    }
    return AssertionSuccess();
}

} // namespace tmtest
