#pragma once
// The attribute file ("<stem>.att"): a text X file against the program's own 22 attribute
// templates (registered by the reader, so the file defines none). It holds the 160-byte attribute
// block as FishAtt2 (40 DWORDs, floats as the decimal of their bit pattern) or its first 80 bytes as
// FishAtt1, SubDeformer objects with the part controllers, and an AnimationControl with its two
// string lists.

#include "tools/fishgen/Vec3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fishgen {

class AttBlock {
public:
    static constexpr int kSize = 160;

    AttBlock();
    void SetFloat(int offset, float value);
    void SetByte(int offset, uint8_t value);
    void SetInt(int offset, int32_t value);
    float GetFloat(int offset) const;
    uint8_t GetByte(int offset) const { return m_bytes[offset]; }
    // The little-endian DWORD at byte offset.
    uint32_t Word(int offset) const;

private:
    uint8_t m_bytes[kSize];
};

struct BoxWaveControl {
    float secondRatio = 0.0f, falloffRatio = 0.0f, mainLength = 1.0f, waveSize = 0.1f;
    float speed = 6.0f, freq = 1.8f;
    uint32_t mainAxis = 0, falloffAxis = 1, waveSizeAxis = 2;
    Vec3 min, max;
};

// HingeControl (72 bytes) or, with extended, HingeControl1 (120 bytes: fStopTime in place of
// fSleepTime, then iStopAt and eleven reserved DWORDs whose first holds the hinge frequency).
struct HingeControl {
    bool extended = false;
    float waveNumber = 0.0f, speed = 1.0f, upFrom = 0.0f, upTo = 0.5f, downFrom = 0.0f, downTo = 0.5f;
    uint32_t hingeAxis = 3;
    float sleepOrStopTime = 0.0f, initPhase = 0.0f;
    Vec3 min, max, hingePoint;
    uint32_t stopAt = 0;
    float frequency = 0.5f;
};

struct MorphControl {
    float freq = 1.0f;
    uint32_t stopPoint = 0;
    float stopTime = 0.0f;
    uint8_t flags[4] = {1, 0, 0, 0}; // rebuild the step table; back-and-forth playback
};

struct SubDeformer {
    enum class Child { None, BoxWave, Hinge, Morph, FishType };
    std::string part;
    Child child = Child::None;
    BoxWaveControl boxWave;
    HingeControl hinge;
    MorphControl morph;
    uint32_t fishTypeCount = 0;
};

struct AttributeFile {
    bool shortForm = false; // FishAtt1: only the first 80 bytes
    AttBlock block;
    std::vector<SubDeformer> deformers;
    std::vector<std::string> strings;
    std::vector<std::pair<std::string, std::string>> pairs;
};

std::string WriteAttributeFile(const AttributeFile& file);

} // namespace fishgen
