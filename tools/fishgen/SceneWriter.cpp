/*
 * Writes a fish model as DirectX .x text through XText: WriteScene emits only the templates the
 * content needs, then the frame tree from frame 0 downwards with the mesh nested in the model's
 * mesh frame, and after it the optional second frame, loose mesh, AnimationSet objects and
 * animation blocks. Each Begin is matched by an End in the same function, so objects nest exactly
 * as the calls do. Every number passes through F, and matrices are written either as a pure
 * translation or, for key type 4, as a scaled rotation plus translation.
 */
#include "tools/fishgen/SceneWriter.h"

#include "tools/fishgen/AnimFile.h"
#include "tools/fishgen/XText.h"

#include <algorithm>
#include <set>

namespace fishgen {

namespace {

// Routes every float through XText::Float so all numbers in the file share one format.
std::string F(float value)
{
    return XText::Float(value);
}

std::string Vector(const Vec3& v)
{
    return F(v.x) + ";" + F(v.y) + ";" + F(v.z) + ";";
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A row-vector matrix: rotation rows, then the translation row.
std::vector<float> MatrixValues(const float rows[3][3], const Vec3& translation)
{
    // Yields 16 values row by row, a 0 appended to each rotation row and the translation row
    // ending in 1; e.g. identity with translation (2, 3, 4) gives 1,0,0,0, 0,1,0,0, 0,0,1,0,
    // 2,3,4,1.
    std::vector<float> out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out.push_back(rows[r][c]);
        out.push_back(0.0f);
    }
    out.insert(out.end(), {translation.x, translation.y, translation.z, 1.0f});
    return out;
}

std::vector<std::string> MatrixElements(const float rows[3][3], const Vec3& translation)
{
    std::vector<std::string> out;
    for (float value : MatrixValues(rows, translation))
        out.push_back(F(value));
    return out;
}

std::vector<std::string> TranslationMatrix(const Vec3& translation)
{
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return MatrixElements(identity, translation);
}

// "m0,...,m15;;": a Matrix4x4 member.
std::string MatrixMember(const std::vector<std::string>& elements)
{
    // Commas separate the elements and the last is followed by ";;", closing both the array and
    // the member; an empty list yields an empty string.
    std::string text;
    for (size_t i = 0; i < elements.size(); ++i)
        text += elements[i] + (i + 1 < elements.size() ? "," : ";;");
    return text;
}

// Writes colour with alpha, power, then specular and emissive as grey triplets repeated from
// single values; TextureFilename is a child object only when the material has a texture.
void WriteMaterial(XText& x, const Material& m, const std::string& name)
{
    x.Begin("Material", name);
    x.Line(F(m.r) + ";" + F(m.g) + ";" + F(m.b) + ";" + F(m.a) + ";;");
    x.Line(F(m.power) + ";");
    x.Line(F(m.specular) + ";" + F(m.specular) + ";" + F(m.specular) + ";;");
    x.Line(F(m.emissive) + ";" + F(m.emissive) + ";" + F(m.emissive) + ";;");
    if (!m.texture.empty()) {
        x.Begin("TextureFilename");
        x.Line(Quoted(m.texture) + ";");
        x.End();
    }
    x.End();
}

// Tag textures are named after the text between the five-character prefix and the first dot, e.g.
// "0000-ey.png" gives "Tag_ey"; with no dot find returns npos, the length is huge and substr takes
// the rest. Other materials get the stem and their index, e.g. "KQ1100_M2".
std::string MaterialName(const FishModel& model, size_t index)
{
    const std::string& texture = model.materials[index].texture;
    if (texture.rfind("0000-", 0) == 0)
        return "Tag_" + texture.substr(5, texture.find('.') - 5);
    return model.stem + "_M" + std::to_string(index);
}

// A triangle as "3;a,b,c;" with zero-based vertex indices.
std::string FaceText(const Face& f)
{
    return "3;" + std::to_string(f.a) + "," + std::to_string(f.b) + "," + std::to_string(f.c) + ";";
}

// Builds per-bone influence lists and the two maxima for the header, then one SkinWeights object
// per entry of model.bones, in that order. A vertex's bone[k] indexes model.bones, not frames, and
// only positive weights count, so zero-weight slots are neither listed nor counted. A bone that
// moves no vertex is still written, with count 0 and empty arrays.
void WriteSkin(XText& x, const FishModel& model)
{
    // Per bone, the vertices it moves.
    std::vector<std::vector<std::pair<uint32_t, float>>> influences(model.bones.size());
    int maxPerVertex = 0;
    for (size_t v = 0; v < model.vertices.size(); ++v) {
        int used = 0;
        for (int k = 0; k < kMaxInfluences; ++k) {
            if (model.vertices[v].weight[k] > 0.0f) {
                influences[static_cast<size_t>(model.vertices[v].bone[k])].push_back(
                    {static_cast<uint32_t>(v), model.vertices[v].weight[k]});
                ++used;
            }
        }
        maxPerVertex = std::max(maxPerVertex, used);
    }
    // The set removes duplicates, so a face whose three vertices share one bone counts 1.
    int maxPerFace = 0;
    for (const Face& f : model.faces) {
        std::set<int> bones;
        for (uint32_t v : {f.a, f.b, f.c}) {
            for (int k = 0; k < kMaxInfluences; ++k) {
                if (model.vertices[v].weight[k] > 0.0f)
                    bones.insert(model.vertices[v].bone[k]);
            }
        }
        maxPerFace = std::max(maxPerFace, static_cast<int>(bones.size()));
    }

    // Header order: most influences on one vertex, most distinct bones on one face, then the
    // number of bones.
    x.Begin("XSkinMeshHeader");
    x.Line(std::to_string(maxPerVertex) + ";");
    x.Line(std::to_string(maxPerFace) + ";");
    x.Line(std::to_string(model.bones.size()) + ";");
    x.End();
    for (size_t b = 0; b < model.bones.size(); ++b) {
        const int frame = model.bones[b];
        x.Begin("SkinWeights");
        x.Line(Quoted(model.frames[static_cast<size_t>(frame)].name) + ";");
        x.Line(std::to_string(influences[b].size()) + ";");
        std::vector<std::string> indices, weights;
        for (const auto& [vertex, weight] : influences[b]) {
            indices.push_back(std::to_string(vertex));
            weights.push_back(F(weight));
        }
        x.Array(indices, 16);
        x.Array(weights, 8);
        // The offset takes a vertex from the model into the bone's frame: the inverse of the bone's
        // bind position, which is a plain translation.
        x.Line(MatrixMember(TranslationMatrix(-model.FramePosition(frame))));
        x.End();
    }
}

// Positions and faces come first, then MeshNormals, MeshTextureCoords and MeshMaterialList as
// children, and skin data last, all inside the Mesh object.
void WriteMesh(XText& x, const FishModel& model, const std::string& name)
{
    x.Begin("Mesh", name);
    x.Line(std::to_string(model.vertices.size()) + ";");
    std::vector<std::string> positions, normals, uvs, faces, materialIds;
    for (const Vertex& v : model.vertices) {
        positions.push_back(Vector(v.position));
        normals.push_back(Vector(v.normal));
        uvs.push_back(F(v.u) + ";" + F(v.v) + ";");
    }
    for (const Face& f : model.faces) {
        faces.push_back(FaceText(f));
        materialIds.push_back(std::to_string(f.material));
    }
    x.Array(positions, 1);
    x.Line(std::to_string(model.faces.size()) + ";");
    x.Array(faces, 4);

    x.Begin("MeshNormals");
    x.Line(std::to_string(model.vertices.size()) + ";");
    x.Array(normals, 1);
    x.Line(std::to_string(model.faces.size()) + ";");
    // The face list is written again because normals are per vertex and indexed exactly like the
    // positions.
    x.Array(faces, 4);
    x.End();

    x.Begin("MeshTextureCoords");
    x.Line(std::to_string(model.vertices.size()) + ";");
    x.Array(uvs, 4);
    x.End();

    x.Begin("MeshMaterialList");
    x.Line(std::to_string(model.materials.size()) + ";");
    x.Line(std::to_string(model.faces.size()) + ";");
    // One material index per face, in face order; the order in which the Material objects follow
    // fixes what each index refers to.
    x.Array(materialIds, 24);
    for (size_t m = 0; m < model.materials.size(); ++m)
        WriteMaterial(x, model.materials[m], MaterialName(model, m));
    x.End();

    if (model.Skinned())
        WriteSkin(x, model);
    x.End();
}

// Writes the frame with its translation-only matrix, the mesh if this is the mesh frame, then
// recursively every frame whose parent is this index. Children are found by scanning all frames,
// so they appear in frame order, and a frame whose parent chain does not reach frame 0 is never
// written.
void WriteFrame(XText& x, const FishModel& model, int index)
{
    const Frame& frame = model.frames[static_cast<size_t>(index)];
    x.Begin("Frame", frame.name);
    x.Begin("FrameTransformMatrix");
    x.Line(MatrixMember(TranslationMatrix(frame.translation)));
    x.End();
    if (model.meshFrame == index)
        WriteMesh(x, model, model.stem + "_Body");
    for (size_t child = 0; child < model.frames.size(); ++child) {
        if (model.frames[child].parent == index)
            WriteFrame(x, model, static_cast<int>(child));
    }
    x.End();
}

// The time of each key as "time;count;values;;" elements of an AnimationKey.
void WriteKeys(XText& x, int type, const std::vector<AnimKey>& keys)
{
    // Each key becomes "time;count;values;;", the count depending on the type: 4 for rotation, 3
    // for scale or position, 16 for a matrix. Any type other than 0, 1 and 2 takes the matrix
    // branch.
    x.Begin("AnimationKey");
    x.Line(std::to_string(type) + ";");
    x.Line(std::to_string(keys.size()) + ";");
    std::vector<std::string> elements;
    for (const AnimKey& k : keys) {
        std::vector<float> values;
        if (type == 0) {
            // Stored as (w, x, y, z) of which the reader takes (x, y, z, -w).
            values = {-k.rotation[3], k.rotation[0], k.rotation[1], k.rotation[2]};
        } else if (type == 1) {
            values = {k.scale[0], k.scale[1], k.scale[2]};
        } else if (type == 2) {
            values = {k.position[0], k.position[1], k.position[2]};
        } else {
            // The rotation matrix of the unit quaternion, then the translation.
            const float qx = k.rotation[0], qy = k.rotation[1], qz = k.rotation[2], qw = k.rotation[3];
            const float rows[3][3] = {
                {1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy + qz * qw), 2 * (qx * qz - qy * qw)},
                {2 * (qx * qy - qz * qw), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz + qx * qw)},
                {2 * (qx * qz + qy * qw), 2 * (qy * qz - qx * qw), 1 - 2 * (qx * qx + qy * qy)},
            };
            // Row r is multiplied by scale[r], so with row vectors a point is scaled before it is
            // rotated. Example: identity quaternion (0, 0, 0, 1), scale (2, 2, 2) and position (1,
            // 0, 0) give 2s on the diagonal and translation row 1, 0, 0, 1.
            float scaled[3][3];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    scaled[r][c] = rows[r][c] * k.scale[r];
            }
            values = MatrixValues(scaled, Vec3(k.position[0], k.position[1], k.position[2]));
        }
        std::string text = std::to_string(k.time) + ";" + std::to_string(values.size()) + ";";
        for (size_t i = 0; i < values.size(); ++i)
            text += F(values[i]) + (i + 1 < values.size() ? "," : ";;");
        elements.push_back(text);
    }
    x.Array(elements, 1);
    x.End();
}

void WriteSrtKeys(XText& x, const std::vector<AnimKey>& keys)
{
    // SRTKeys hold all three parts in one element per key, "time;sx,sy,sz;qx,qy,qz,qw;px,py,pz;",
    // with the rotation in the key's own order rather than the reordered form of type 0.
    x.Begin("SRTKeys");
    x.Line(std::to_string(keys.size()) + ";");
    std::vector<std::string> elements;
    for (const AnimKey& k : keys) {
        elements.push_back(std::to_string(k.time) + ";" + F(k.scale[0]) + "," + F(k.scale[1]) + ","
            + F(k.scale[2]) + ";" + F(k.rotation[0]) + "," + F(k.rotation[1]) + "," + F(k.rotation[2]) + ","
            + F(k.rotation[3]) + ";" + F(k.position[0]) + "," + F(k.position[1]) + "," + F(k.position[2])
            + ";");
    }
    x.Array(elements, 1);
    x.End();
}

void WriteAnimationSet(XText& x, const XAnimSet& set)
{
    x.Begin("AnimationSet", set.name);
    for (const XAnimTrack& t : set.tracks) {
        // Each track is an Animation naming its frame in braces; the Separate form writes the same
        // key list three times, once per key type.
        x.Begin("Animation");
        x.Line("{ " + t.track.frame + " }");
        switch (t.form) {
        case XKeyForm::Separate:
            WriteKeys(x, 0, t.track.keys);
            WriteKeys(x, 1, t.track.keys);
            WriteKeys(x, 2, t.track.keys);
            break;
        case XKeyForm::Matrix:
            WriteKeys(x, 4, t.track.keys);
            break;
        case XKeyForm::Srt:
            WriteSrtKeys(x, t.track.keys);
            break;
        }
        x.End();
    }
    x.End();
}

// A small closed pebble of four triangles, for the mesh outside every frame.
void WriteLooseMesh(XText& x, const FishModel& model)
{
    // Builds a throwaway model from four tetrahedron corners halved in size, texture coordinates
    // mapped from x and y (corner (1, -0.5, 0.6) gets u = 1, v = 0.75), four faces on one grey
    // material and no bones or frames, and writes it through WriteMesh as stem_Pebble.
    FishModel loose;
    loose.stem = model.stem;
    const Vec3 corners[4] = {{0, 1, 0}, {1, -0.5f, 0.6f}, {-1, -0.5f, 0.6f}, {0, -0.5f, -1}};
    for (const Vec3& c : corners) {
        Vertex v;
        v.position = c * 0.5f;
        v.normal = Normalised(c);
        v.u = 0.5f + 0.5f * c.x;
        v.v = 0.5f - 0.5f * c.y;
        loose.vertices.push_back(v);
    }
    loose.faces = {{0, 1, 2, 0}, {0, 3, 1, 0}, {0, 2, 3, 0}, {1, 3, 2, 0}};
    Material grey;
    grey.r = grey.g = grey.b = 0.5f;
    loose.materials.push_back(grey);
    WriteMesh(x, loose, model.stem + "_Pebble");
}

} // namespace

std::string WriteScene(const FishModel& model, const SceneExtras& extras)
{
    // Templates go first and only when needed: the skin ones for a skinned model, the SRT ones
    // when any track of any set uses the Srt form, the binary block one when there are blocks.
    // Frame 0 is written as the root; the second frame gets only a translation, with no children
    // or mesh.
    XText x;
    if (model.Skinned()) {
        x.Raw(kXSkinMeshHeaderTemplate);
        x.Raw(kSkinWeightsTemplate);
    }
    bool srt = false;
    for (const XAnimSet& set : extras.animationSets) {
        for (const XAnimTrack& t : set.tracks)
            srt = srt || t.form == XKeyForm::Srt;
    }
    if (srt)
        x.Raw(kSrtKeyTemplates);
    if (!extras.blocks.empty())
        x.Raw(kBinaryAnimationBlockTemplate);

    WriteFrame(x, model, 0);
    if (!extras.secondFrame.empty()) {
        x.Begin("Frame", extras.secondFrame);
        x.Begin("FrameTransformMatrix");
        x.Line(MatrixMember(TranslationMatrix(extras.secondFrameTranslation)));
        x.End();
        x.End();
    }
    if (extras.looseMesh)
        WriteLooseMesh(x, model);
    for (const XAnimSet& set : extras.animationSets)
        WriteAnimationSet(x, set);
    for (const AnimBlock& block : extras.blocks)
        WriteAnimBlock(x, block);
    return x.Text();
}

} // namespace fishgen
