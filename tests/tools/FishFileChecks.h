#pragma once
// Independent checks of the fish generator's files, written from the formats alone: the chunk forms
// of a pack, the packed animation stream, and the model scene (frames, mesh, skin, tags).

#include "tests/tools/XTextTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tmtest {

// How a pack stores its directory and each entry.
struct PackLayout {
    bool directoryDeflated = false;
    std::map<std::string, char> entryForm; // 'p' plain block, 'r' raw packed chunk, 'd' deflated chunk
};
::testing::AssertionResult ReadPackLayout(const std::string& bytes, PackLayout* layout);

// The decoded animation stream of one BinaryAnimationBlock.
struct AnimKeyRecord {
    uint32_t time = 0;
    float scale[3], rotation[4], position[3];
};
struct AnimTrackRecord {
    std::string frame;
    std::vector<AnimKeyRecord> keys;
};
struct AnimSetRecord {
    std::string name;
    std::vector<AnimTrackRecord> tracks;
};
// Decodes the DWORDs of a block, refusing counts the bytes do not hold and anything left after
// the last set but padding.
::testing::AssertionResult DecodeAnimBlock(const XNode& block, std::vector<AnimSetRecord>* sets);

// A frame of a scene with its bind position.
struct SceneFrame {
    std::string name;
    std::string parent;
    double translation[3] = {0, 0, 0};
    double position[3] = {0, 0, 0};
    bool holdsMesh = false;
};

struct SceneFacts {
    std::vector<SceneFrame> frames; // depth first, Scene_Root first
    std::vector<std::string> spine; // S01.. with sub-frames, in chain order
    int spineFrames = 0; // S01..Snn
    size_t vertices = 0;
    size_t faces = 0;
    size_t drawnFaces = 0; // faces outside tag subsets
    std::vector<std::string> textures; // per material, empty without TextureFilename
    std::vector<double> alpha; // per material
    std::vector<size_t> facesPerMaterial;
    std::vector<std::string> tags; // part names of "0000-" materials
    size_t bones = 0;
    bool skinned = false;
};

// Checks the scene of a model and reports what it holds: one top-level "Scene_Root", the spine
// chain (each frame the child of the one before, non-zero translations), exactly one mesh with a
// skin or none, counts and indices, unit normals, texture coordinates, materials, skin weights (at
// most 3 per vertex, summing to 1, at most 20 bones naming frames, offsets inverting the bind
// positions) and tag subsets whose positions repeat body vertices within 0.001.
::testing::AssertionResult CheckScene(const XTextTree& scene, const std::string& stem, SceneFacts* facts);

} // namespace tmtest
