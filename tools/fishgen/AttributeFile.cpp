/*
 * Writes a fish attribute X text file. It starts with a FishAtt1 object that spells out the first
 * 80 bytes of the attribute block as floats, bytes and reserved words, or a FishAtt2 object that
 * dumps the whole block as DWORDs. Then comes one SubDeformer object per deformer, holding at most
 * one child control, and finally an optional AnimationControl holding string lists. AttBlock is a
 * zeroed raw byte buffer addressed by offsets; values move in and out with memcpy, so floats keep
 * their exact bits.
 */
#include "tools/fishgen/AttributeFile.h"

#include "tools/fishgen/XText.h"

#include <cstring>

namespace fishgen {

namespace {

std::string F(float value)
{
    return XText::Float(value);
}

std::string Vector(const Vec3& v)
{
    // Each component ends with ";" and the vector closes with one more ";".
    return F(v.x) + ";" + F(v.y) + ";" + F(v.z) + ";;";
}

std::string U(uint32_t value)
{
    return std::to_string(value);
}

// A BString element: its length with the NUL, then its characters and the NUL as numbers.
std::string BString(const std::string& text)
{
    // For example, "ab" becomes "3;97,98,0;".
    std::string out = U(static_cast<uint32_t>(text.size() + 1)) + ";";
    for (unsigned char c : text)
        out += std::to_string(c) + ",";
    return out + "0;";
}

// Writes the count line, then one element per string.
void WriteStrings(XText& x, const std::vector<std::string>& strings)
{
    std::vector<std::string> elements;
    for (const std::string& s : strings)
        elements.push_back(BString(s));
    x.Line(U(static_cast<uint32_t>(strings.size())) + ";");
    x.Array(elements, 1);
}

void WriteHinge(XText& x, const HingeControl& h)
{
    // The extended form adds a stopAt line and an 11-word reserve.
    x.Begin(h.extended ? "HingeControl1" : "HingeControl");
    x.Line(F(h.waveNumber) + ";");
    x.Line(F(h.speed) + ";");
    x.Line(F(h.upFrom) + ";");
    x.Line(F(h.upTo) + ";");
    x.Line(F(h.downFrom) + ";");
    x.Line(F(h.downTo) + ";");
    x.Line(U(h.hingeAxis) + ";");
    x.Line(F(h.sleepOrStopTime) + ";");
    x.Line(F(h.initPhase) + ";");
    x.Line(Vector(h.min));
    x.Line(Vector(h.max));
    x.Line(Vector(h.hingePoint));
    if (h.extended) {
        x.Line(U(h.stopAt) + ";");
        uint32_t frequency;
        // The frequency float is carried by its bit pattern in the first reserve word; the other
        // ten words are 0.
        std::memcpy(&frequency, &h.frequency, 4);
        std::vector<std::string> reserve(11, "0");
        reserve[0] = U(frequency);
        x.Array(reserve, 11);
    }
    x.End();
}

void WriteDeformer(XText& x, const SubDeformer& d)
{
    x.Begin("SubDeformer", d.part);
    // The None case leaves the SubDeformer without a child object.
    switch (d.child) {
    case SubDeformer::Child::None:
        break;
    case SubDeformer::Child::BoxWave: {
        const BoxWaveControl& w = d.boxWave;
        x.Begin("BoxWaveControl");
        // Six floats come first, then the three axes, then the min and max bounds.
        for (float v : {w.secondRatio, w.falloffRatio, w.mainLength, w.waveSize, w.speed, w.freq})
            x.Line(F(v) + ";");
        for (uint32_t v : {w.mainAxis, w.falloffAxis, w.waveSizeAxis})
            x.Line(U(v) + ";");
        x.Line(Vector(w.min));
        x.Line(Vector(w.max));
        x.End();
        break;
    }
    case SubDeformer::Child::Hinge:
        WriteHinge(x, d.hinge);
        break;
    case SubDeformer::Child::Morph: {
        const MorphControl& m = d.morph;
        x.Begin("MorphControl");
        x.Line(F(m.freq) + ";");
        x.Line(U(m.stopPoint) + ";");
        x.Line(F(m.stopTime) + ";");
        x.Line(U(m.flags[0]) + "," + U(m.flags[1]) + "," + U(m.flags[2]) + "," + U(m.flags[3]) + ";");
        // Six reserve words, all 0.
        x.Array(std::vector<std::string>(6, "0"), 6);
        x.End();
        break;
    }
    case SubDeformer::Child::FishType:
        x.Begin("FishType");
        x.Line(U(d.fishTypeCount) + ";");
        x.End();
        break;
    }
    x.End();
}

} // namespace

AttBlock::AttBlock()
{
    // Zeroed, so any offset never set is written as 0.
    std::memset(m_bytes, 0, sizeof m_bytes);
}

void AttBlock::SetFloat(int offset, float value)
{
    std::memcpy(m_bytes + offset, &value, 4);
}

void AttBlock::SetByte(int offset, uint8_t value)
{
    m_bytes[offset] = value;
}

void AttBlock::SetInt(int offset, int32_t value)
{
    std::memcpy(m_bytes + offset, &value, 4);
}

float AttBlock::GetFloat(int offset) const
{
    float value;
    std::memcpy(&value, m_bytes + offset, 4);
    return value;
}

uint32_t AttBlock::Word(int offset) const
{
    // Assembled low byte first, so a float stored at offset prints as its bit pattern.
    return static_cast<uint32_t>(m_bytes[offset]) | static_cast<uint32_t>(m_bytes[offset + 1]) << 8
        | static_cast<uint32_t>(m_bytes[offset + 2]) << 16 | static_cast<uint32_t>(m_bytes[offset + 3]) << 24;
}

std::string WriteAttributeFile(const AttributeFile& file)
{
    XText x;
    if (file.shortForm) {
        x.Begin("FishAtt1");
        // Offsets 0..20 are six floats, 24..27 are four bytes, and 28..76 are thirteen reserve
        // words.
        for (int offset = 0; offset < 24; offset += 4)
            x.Line(F(file.block.GetFloat(offset)) + ";");
        x.Line(U(file.block.GetByte(24)) + "," + U(file.block.GetByte(25)) + "," + U(file.block.GetByte(26))
            + "," + U(file.block.GetByte(27)) + ";");
        std::vector<std::string> reserve;
        for (int offset = 28; offset < 80; offset += 4)
            reserve.push_back(U(file.block.Word(offset)));
        x.Array(reserve, 7);
        x.End();
    } else {
        x.Begin("FishAtt2");
        std::vector<std::string> words;
        for (int offset = 0; offset < AttBlock::kSize; offset += 4)
            words.push_back(U(file.block.Word(offset)));
        x.Array(words, 8);
        x.End();
    }
    for (const SubDeformer& d : file.deformers)
        WriteDeformer(x, d);
    // AnimationControl is written only when there are strings or pairs.
    if (!file.strings.empty() || !file.pairs.empty()) {
        x.Begin("AnimationControl");
        if (!file.strings.empty()) {
            x.Begin("BStringList");
            WriteStrings(x, file.strings);
            x.End();
        }
        if (!file.pairs.empty()) {
            std::vector<std::string> firsts, seconds;
            for (const auto& [first, second] : file.pairs) {
                firsts.push_back(first);
                seconds.push_back(second);
            }
            // One count line and the first strings, then the second strings as a bare array that
            // shares that count.
            x.Begin("BStringList2");
            WriteStrings(x, firsts);
            std::vector<std::string> elements;
            for (const std::string& s : seconds)
                elements.push_back(BString(s));
            x.Array(elements, 1);
            x.End();
        }
        x.End();
    }
    return x.Text();
}

} // namespace fishgen
