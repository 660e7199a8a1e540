#pragma once
// What makes a species: its body outlines and fins, its colours and markings, how its model is
// built (road, frames, textures), its swim cycle and the attribute values it ships with. The
// shipped set is listed by Species().

#include "tools/fishgen/AttributeFile.h"
#include "tools/fishgen/Curve.h"
#include "tools/fishgen/Picture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fishgen {

enum class Road {
    Skinned, // one skinned mesh on the spine frames S01..Snn (3 or fewer: a rigid body)
    Unskinned, // one mesh without skin: the program builds its spine
    SceneAnimated, // skinned, with its animation inside the X scene and no ".anim"
};

enum class TailKind { Forked, Lunate, Rounded, Truncate, Lyre, Pointed };

// A median fin (dorsal, anal, adipose): its base runs along the body from s0 to s1 (fractions of
// the body from the nose), its edge lies height x profile(a) out from the base point a (0 at the
// front of the base, 1 at its back) and sweep(a) x height further back.
struct MedianFin {
    bool present = false;
    float s0 = 0.0f, s1 = 0.0f;
    float height = 0.0f; // in body lengths
    Curve profile;
    Curve sweep;
    int rays = 10;
};

struct TailFin {
    TailKind kind = TailKind::Forked;
    float length = 0.25f; // in body lengths
    float spread = 0.6f; // half the opening angle, radians
    float baseHeight = 1.0f; // root height as a share of the peduncle
};

// A paired fin (pectoral or pelvic): root at s, at height h of the side (0 belly, 1 back), the fin
// reaching length body lengths backwards, turned out and down by the given angles.
struct PairedFin {
    bool present = false;
    float s = 0.0f;
    float h = 0.3f;
    float length = 0.15f;
    float root = 0.05f; // root length in body lengths
    float out = 0.5f, down = 0.3f; // radians
    Curve profile; // length share over the root (0 front .. 1 back)
    int rays = 7;
};

struct Marking {
    enum class Kind {
        Bars, // vertical bars: count between s0 and s1, half width `size` in s
        Stripe, // horizontal band at height h0 (s0) .. h1 (s1), half width `size` in h
        Spots, // count random spots of radius `size` (body lengths) within s0..s1, h0..h1
        Wavy, // count wavy lines between h0 and h1, amplitude `size`
        Mottle, // noise blotches of scale `size`, covering a share `amount`
        Ocellus, // one eye-spot at (s0, h0) of radius `size`, ringed in `second`
        Tint, // colour laid over s0..s1 with soft ends
        Saddles, // dark saddles over the back: count between s0 and s1, reaching down to h0
        Reticulate, // a net of dark lines, cells of `size` body lengths
    };
    Kind kind = Kind::Bars;
    Rgba colour;
    Rgba second;
    float s0 = 0.0f, s1 = 1.0f, h0 = 0.0f, h1 = 1.0f;
    float size = 0.05f;
    float amount = 1.0f; // opacity
    int count = 1;
    int glow = 0; // lightmap bits (1, 2, 4) this marking lights up
};

struct Looks {
    Rgba back, flank, belly;
    float backLine = 0.72f, bellyLine = 0.38f; // heights where flank meets back and belly
    Rgba lateral; // lateral line tint
    float lateralShine = 0.3f;
    float scaleSize = 0.03f; // body lengths
    float scaleContrast = 0.25f;
    float scaleDepth = 1.0f; // bump strength
    Rgba fin, finEdge, finRay;
    float finEdgeWidth = 0.15f;
    float finAlphaBase = 0.9f, finAlphaEdge = 0.45f;
    Rgba finSpot;
    int finSpots = 0;
    Rgba tailTint; // laid over the tail fin
    float tailTintAmount = 0.0f;
    Rgba iris;
    Rgba gill; // operculum shade
    float gillLine = 0.6f; // strength of the gill cover's rim
    std::vector<Marking> marks;
    int glowFins = 0; // lightmap bits that light up the fin edges
};

struct SwimCycle {
    float period = 1.2f; // seconds
    float finBeat = 0.35f; // radians of the fin swing
    float tailBeat = 0.25f;
    float spineBeat = 0.0f; // radians per spine frame (rigid bodies only)
    std::vector<std::pair<float, float>> pushes; // speed windows (start, end) as cycle shares
    float pushStrength = 0.5f;
};

struct Species {
    int number = 0; // KQ<number>; 0 for the food pellet
    std::string stem;
    std::string name;
    std::string description;
    uint64_t seed = 0;

    // Shape, in body lengths (nose to tail root) unless noted.
    float length = 20.0f; // whole fish, nose to tail tip, in world units
    Curve top, bottom, width; // outlines over s (0 nose .. 1 tail root)
    float noseRound = 0.05f; // length of the rounded snout
    float mouthY = 0.0f; // height of the snout tip
    float sectionTop = 2.0f, sectionBottom = 2.0f; // superellipse exponents
    float widestAt = 0.5f; // height of the widest point, 0 belly .. 1 back
    float eyeS = 0.09f, eyeH = 0.62f, eyeSize = 0.035f;
    float jawS = 0.06f; // lower jaw hinge
    float pectoralS = 0.26f; // pectoral fin root
    float headS = 0.16f; // the first spine frame; the head in front of it is rigid
    MedianFin dorsal, anal, adipose;
    TailFin tail;
    PairedFin pectoral, pelvic;
    int barbels = 0; // whiskers on each side of the mouth
    float barbelLength = 0.2f;
    Looks looks;
    float iconPitch = 0.0f; // the catalogue's view, tilted to show the back (flat fish)

    // Model.
    Road road = Road::Skinned;
    int spineFrames = 6; // S01..Snn
    std::vector<std::string> subFrames; // e.g. "S02a": a sub-frame after its spine frame
    bool finBones = true; // fin and jaw bones
    bool bump = true; // "-b.dds"
    int lightmaps = 0; // bits 1, 2, 4: "-L1", "-L2", "-L3"
    bool textured = true; // false: materials only, no "-d." texture
    bool translucentPairs = true; // paired fins in a subset of their own
    std::vector<std::string> tags; // tagged parts: "ta", "do", "ab", "py", "pel", "per", "ey", "mo"
    std::string customPart; // a further tagged part (its fins listed by customFins)
    std::string customFins; // "pelvic", "pectoral", ...
    // Part controllers written to ".att", by part: "hinge", "hinge1", "wave", "morph", "fishtype",
    // "none" (a SubDeformer without controller) or "default" (no SubDeformer: the program's own).
    // Pectoral parts without an entry get a hinge about their root, the pelvic part a wave that
    // leaves its roots still.
    std::map<std::string, std::string> controls;
    SwimCycle swim;
    int animBlocks = 1; // blocks in ".anim"; the first holds firstBlockSets sets
    int firstBlockSets = 1;
    std::function<void(AttributeFile&)> attributes;
};

// The shipped species, KQ1100 .. KQ9900.
std::vector<Species> ShippedSpecies();
// The sinking food pellet ("media\food.kmf").
Species FoodPellet();

} // namespace fishgen
