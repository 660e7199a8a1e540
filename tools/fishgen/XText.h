#pragma once
// Writing text X files ("xof 0303txt 0032"): objects, members and arrays with the separators the
// format asks for (";" after each member, "," between array elements), and the templates the
// generated files define themselves, with their GUIDs.

#include <cstdint>
#include <string>
#include <vector>

namespace fishgen {

// Templates that no reader registers before it reads a model file: every file that uses them
// carries their definitions. The skinning templates use the published X-format GUIDs; SRTKey,
// SRTKeys and BinaryAnimationBlock the ones of the program's own template set.
extern const char kXSkinMeshHeaderTemplate[];
extern const char kSkinWeightsTemplate[];
extern const char kSrtKeyTemplates[]; // SRTKey and SRTKeys
extern const char kBinaryAnimationBlockTemplate[];

class XText {
public:
    XText();

    // "name {" (or "Type name {" / "Type {") on its own line; End closes it.
    void Begin(const std::string& type, const std::string& name = std::string());
    void End();
    // One line at the current depth.
    void Line(const std::string& text);
    void Raw(const std::string& text) { m_text += text; }

    const std::string& Text() const { return m_text; }

    // A float as the files write it: fixed, six decimals, no negative zero.
    static std::string Float(float value);
    // Elements joined with "," and closed with ";", wrapped every perLine elements.
    void Array(const std::vector<std::string>& elements, size_t perLine = 8);

private:
    std::string Indent() const { return std::string(static_cast<size_t>(m_depth), ' '); }

    std::string m_text;
    int m_depth;
};

} // namespace fishgen
