#pragma once
// The 160 bytes of species values in a model's attribute file, read and written as raw bytes
// (FishAtt1 fills the first 80, FishAtt2 all of them). Little-endian, floats IEEE single, no
// padding: every field sits at the byte offset its comment gives, which is the file format.
//
// Fields without a reader in the program are kept as they come. A new block holds the values a
// model without attribute file swims with.

#include <cstddef>
#include <cstdint>

struct AttributeBlock {
    float fSchoolPower = 1.0f; // 0: pull towards the own species; below 0.00001 a solitary species
    float fNormalSpeed = 0.2f; // 4: cruising speed, body lengths per second
    float fMaxSpeed = 3.0f; // 8
    float fNormalWaveSize = 0.2f; // 12: spine wave amplitude
    float fNormalFreq = 1.0f; // 16: spine wave frequency
    float fElasticity = 10.0f; // 20: spine stiffness
    uint8_t bVerticalWave = 0; // 24 (bBool[0]): the spine waves up and down
    uint8_t bLayers = 0; // 25 (bBool[1]): layered material
    uint8_t bLightmap = 0; // 26 (bBool[2]): lightmap material
    uint8_t bSortTranslucent = 0; // 27 (bBool[3]): translucent subsets drawn back to front
    uint8_t reserve28 = 0; // 28
    uint8_t bBlurLightmap = 0; // 29
    uint8_t reserve30 = 0; // 30
    uint8_t bTwoSided = 0; // 31: every subset drawn from both sides
    float fLightBase = 0; // 32: lightmap pulse
    float fPulseHigh = 0; // 36
    float fPulseLow = 0; // 40
    float fPulseFreq = 0; // 44: radians per second
    float reserve48 = 0; // 48
    float fShiftSpeed = 0; // 52: lightmap scrolling
    float reserve56 = 1.0f; // 56
    float fHeadRatio = 0.5f; // 60: share of the body ahead of the spine's pivot
    float fDrag = 0; // 64: skeleton drag
    int32_t iGroupCount = 1; // 68: base member count of a species group
    float fAlignment = 0; // 72: school alignment weight
    float vBoxFactor[3] = {1.0f, 1.0f, 1.0f}; // 76: scale of the main mesh's bounds about their centre
    float fPitchLimit = 0.6f; // 88: spine body pitch limit (less 0.01)
    float vMouthOffset[3] = {}; // 92: mouth point in body lengths from the model origin
    float reserve104 = 0; // 104
    float fBottomDweller = 0; // 108
    float fStrokeRate = 0; // 112
    float fPredator = 0; // 116: predator rank; also the radius of a claimed home spot
    float fHome = 0; // 120: 0 when the species keeps no home spot
    uint32_t dwImmune = 0; // 124: never hunted
    uint32_t dwRefusesPellets = 0; // 128
    uint32_t reserve132 = 0; // 132
    float fWaveScale = 0; // 136: spine thrust scale
    uint8_t bMixedSchooling = 0; // 140: schools with other species; doubled strokes
    uint8_t bYoung = 0; // 141
    uint8_t reserve142[18] = {}; // 142..159

    // The corrections that follow every FishAtt1 or FishAtt2 record, in their order.
    void ApplyCorrections();

    static constexpr size_t kSize = 160;
    // FishAtt1 carries the first kShortSize bytes.
    static constexpr size_t kShortSize = 80;
};

static_assert(sizeof(AttributeBlock) == AttributeBlock::kSize, "the attribute block is 160 bytes");
static_assert(offsetof(AttributeBlock, bVerticalWave) == 24, "block layout");
static_assert(offsetof(AttributeBlock, bTwoSided) == 31, "block layout");
static_assert(offsetof(AttributeBlock, fHeadRatio) == 60, "block layout");
static_assert(offsetof(AttributeBlock, iGroupCount) == 68, "block layout");
static_assert(offsetof(AttributeBlock, vBoxFactor) == 76, "block layout");
static_assert(offsetof(AttributeBlock, fPitchLimit) == 88, "block layout");
static_assert(offsetof(AttributeBlock, vMouthOffset) == 92, "block layout");
static_assert(offsetof(AttributeBlock, fBottomDweller) == 108, "block layout");
static_assert(offsetof(AttributeBlock, dwImmune) == 124, "block layout");
static_assert(offsetof(AttributeBlock, fWaveScale) == 136, "block layout");
static_assert(offsetof(AttributeBlock, bMixedSchooling) == 140, "block layout");
static_assert(offsetof(AttributeBlock, bYoung) == 141, "block layout");
