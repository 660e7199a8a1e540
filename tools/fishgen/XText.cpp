/*
 * Builds the text of an X file in memory. The constructor starts it with the format's header line.
 * Begin and End open and close braced objects and track how deeply they nest. Line writes each
 * line indented by one space per open object. Float and Array format numbers and lists with the
 * separators members need, and the template strings hold definitions to be copied into a file
 * whole.
 */
#include "tools/fishgen/XText.h"

#include <cstdio>

namespace fishgen {

const char kXSkinMeshHeaderTemplate[] = "template XSkinMeshHeader {\n"
                                        " <3CF169CE-FF7C-44ab-93C0-F78F62D172E2>\n"
                                        " WORD nMaxSkinWeightsPerVertex;\n"
                                        " WORD nMaxSkinWeightsPerFace;\n"
                                        " WORD nBones;\n"
                                        "}\n";

const char kSkinWeightsTemplate[] = "template SkinWeights {\n"
                                    " <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n"
                                    " STRING transformNodeName;\n"
                                    " DWORD nWeights;\n"
                                    " array DWORD vertexIndices[nWeights];\n"
                                    " array FLOAT weights[nWeights];\n"
                                    " Matrix4x4 matrixOffset;\n"
                                    "}\n";

const char kSrtKeyTemplates[] = "template SRTKey {\n"
                                " <901B8348-B00A-4188-B8D9-01209DA657E2>\n"
                                " DWORD dwTimeStamp;\n"
                                " array FLOAT scale[3];\n"
                                " array FLOAT rotation[4];\n"
                                " array FLOAT position[3];\n"
                                "}\n"
                                "template SRTKeys {\n"
                                " <901B8348-B00A-4188-B8D9-01209DA657E3>\n"
                                " DWORD dwKeyCount;\n"
                                " array SRTKey keys[dwKeyCount];\n"
                                "}\n";

const char kBinaryAnimationBlockTemplate[] = "template BinaryAnimationBlock {\n"
                                             " <B52742EE-5045-4878-803B-DEA02DABDB3E>\n"
                                             " DWORD Count;\n"
                                             " array DWORD mass[Count];\n"
                                             "}\n";

// Depth starts at 0, so top-level objects have no indent and the header is the first line of the
// text.
XText::XText() : m_text("xof 0303txt 0032\n"), m_depth(0) { }

void XText::Begin(const std::string& type, const std::string& name)
{
    // An empty name gives "Type {". For example, Begin("Frame", "Root") writes "Frame Root {" and
    // indents everything after it by one more space.
    Line(name.empty() ? type + " {" : type + " " + name + " {");
    ++m_depth;
}

void XText::End()
{
    // The depth drops before the brace is written, so the closing "}" lines up with the line its
    // Begin wrote.
    --m_depth;
    Line("}");
}

void XText::Line(const std::string& text)
{
    m_text += Indent();
    m_text += text;
    m_text += '\n';
}

std::string XText::Float(float value)
{
    // The largest float prints with 39 integer digits, plus sign, point and six decimals: 47
    // characters and the terminator.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(value));
    std::string text = buffer;
    // A tiny negative value such as -0.0000004 rounds to "-0.000000". Rewriting it keeps a zero
    // printing the same whatever its sign.
    if (text == "-0.000000")
        text = "0.000000";
    return text;
}

void XText::Array(const std::vector<std::string>& elements, size_t perLine)
{
    std::string line;
    for (size_t i = 0; i < elements.size(); ++i) {
        line += elements[i];
        // Every element but the last is followed by "," and the last by ";". With three elements
        // and perLine 2, the lines are "a,b," and "c;".
        line += i + 1 < elements.size() ? "," : ";";
        if ((i + 1) % perLine == 0 || i + 1 == elements.size()) {
            Line(line);
            line.clear();
        }
    }
    // An empty array still writes a lone ";", so the member that holds it is still terminated.
    if (elements.empty())
        Line(";");
}

} // namespace fishgen
