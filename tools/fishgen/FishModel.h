#pragma once
// One generated fish model in its bind pose: the frame tree, one mesh with its materials and skin,
// and the animation sets. Everything the scene, attribute and animation writers put into files.

#include "tools/fishgen/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fishgen {

// A frame with a plain translation relative to its parent (the bind pose has no rotations).
struct Frame {
    std::string name;
    int parent = -1; // index into FishModel::frames, -1 for the root
    Vec3 translation;
};

constexpr int kMaxInfluences = 3;

struct Vertex {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f, v = 0.0f;
    // Bones as indices into FishModel::bones; unused slots have weight 0.
    int bone[kMaxInfluences] = {0, 0, 0};
    float weight[kMaxInfluences] = {1.0f, 0.0f, 0.0f};
};

struct Face {
    uint32_t a = 0, b = 0, c = 0;
    int material = 0;
};

struct Material {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    float power = 20.0f;
    float specular = 0.3f; // grey specular colour
    float emissive = 0.0f; // grey emissive colour
    std::string texture; // empty: no TextureFilename
};

// A key of an animated frame: time in ticks of 1/4800 s, then scale, rotation (x, y, z, w) and
// position, the 44-byte record of the animation stream.
struct AnimKey {
    uint32_t time = 0;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
};

struct AnimTrack {
    std::string frame;
    std::vector<AnimKey> keys;
};

struct AnimSet {
    std::string name;
    std::vector<AnimTrack> tracks;
};

constexpr uint32_t kTicksPerSecond = 4800;

struct FishModel {
    std::string stem; // "KQ1100", "food"
    std::vector<Frame> frames; // frames[0] is "Scene_Root"
    int meshFrame = 0; // the frame that holds the mesh
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<Material> materials;
    std::vector<int> bones; // frame indices of the skin's bones; empty for a mesh without skin

    int FindFrame(const std::string& name) const
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    // The bind position of a frame: its translation and its ancestors'.
    Vec3 FramePosition(int index) const
    {
        Vec3 sum;
        for (int i = index; i >= 0; i = frames[i].parent)
            sum += frames[i].translation;
        return sum;
    }
    bool Skinned() const { return !bones.empty(); }
};

} // namespace fishgen
