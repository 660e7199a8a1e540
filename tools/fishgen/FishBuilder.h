#pragma once
// Builds the model of a species: the spine chain and fin bones, the body lofted from its outlines,
// eyes, fins as thin two-sided sheets, skin weights, the tagged parts and the materials.

#include "tools/fishgen/FishModel.h"
#include "tools/fishgen/Species.h"

#include <string>
#include <vector>

namespace fishgen {

// A piece of the mesh: its faces (before any tag copies) and vertices.
struct FishPiece {
    std::string name; // "body", "eyes", "caudal", "dorsal", "anal", "adipose", "pectoral", "pelvic"
    size_t faceBegin = 0, faceEnd = 0;
};

struct BuiltFish {
    FishModel model;
    std::vector<FishPiece> pieces;
    std::vector<std::string> chain; // spine frames and sub-frames, head first
    std::vector<uint32_t> jaw; // body vertices of the lower jaw, ascending
    std::vector<size_t> jawFaces; // body faces between them
    Vec3 jawHinge;
    std::vector<std::string> tagNames; // tags in material order ("ta", "mo1", ...)
    float headRatio = 0.5f; // S01's distance from the root over the spine length
    Vec3 mouth; // mean of the lower jaw's rest positions
    Vec3 pectoralRoot[2]; // middle of each pectoral fin's root, left then right
    Vec3 tailRoot; // middle of the tail fin's root
    float pelvicTop = 0.0f; // the height below which the pelvic fins hang clear of their roots

    // The bounds of a tagged part's vertices; false when the part is not tagged.
    bool PartBounds(const std::string& tag, Vec3* low, Vec3* high) const;

    const FishPiece* Piece(const std::string& name) const;
};

BuiltFish BuildFish(const Species& species);

// The number of triangles drawn (tagged copies are hidden by the program).
size_t DrawnTriangles(const BuiltFish& fish);

} // namespace fishgen
