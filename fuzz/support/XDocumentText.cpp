/*
 * Turns a read X document back into text, and compares two read documents object by object.
 * WriteObject writes recursively: a reference becomes braces around its target's name and GUID,
 * and a data object becomes its template name, optional name and GUID, then one value per line.
 * Each value is decoded from the packed data by walking the object's primitive list and advancing
 * by each primitive's size. Comparison maps every object to its index in its own document, so
 * references are matched by position rather than by address, and it returns the text of the first
 * difference.
 */
#include "fuzz/support/XDocumentText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace fuzzsupport {
namespace {

using platform::d3dx9::XDocument;
using platform::d3dx9::XObject;
using platform::d3dx9::XPrimitive;
using platform::d3dx9::XPrimitiveSize;

std::string GuidText(const GUID& g)
{
    char text[48];
    // The braces, hyphens and hex fields make 38 characters plus the terminator, which fits the
    // 48-byte buffer.
    std::snprintf(text, sizeof(text), "<%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X>", g.Data1, g.Data2,
        g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
        g.Data4[7]);
    return text;
}

// Copies instead of casting, so values at any offset in the packed data are read without an
// aligned access.
template <class T>
T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// A number as the reader reads it back to the same bits: always with a point and an exponent (a
// bare "-0" would read as the integer 0), and the infinities as numbers too large to hold.
std::string Real(double value, int digits)
{
    if (std::isinf(value))
        return value > 0 ? "1e999" : "-1e999";
    char text[64];
    // Uses 9 significant decimals for a float and 17 for a double; for example, 1.0f is written as
    // 1.000000000e+00.
    std::snprintf(text, sizeof(text), "%.*e", digits, value);
    return text;
}

std::string Value(XPrimitive type, const uint8_t* p)
{
    switch (type) {
    case XPrimitive::Word:
        return std::to_string(Load<uint16_t>(p));
    case XPrimitive::Sword:
        return std::to_string(Load<int16_t>(p));
    case XPrimitive::Dword:
        return std::to_string(Load<uint32_t>(p));
    case XPrimitive::Sdword:
        return std::to_string(Load<int32_t>(p));
    case XPrimitive::Char:
    case XPrimitive::Uchar:
    case XPrimitive::Byte:
        // The three one-byte kinds are written as unsigned numbers, so a byte of 0xFF is written
        // as 255.
        return std::to_string(*p);
    case XPrimitive::Float:
        return Real(Load<float>(p), 9);
    case XPrimitive::Double:
        return Real(Load<double>(p), 17);
    case XPrimitive::String:
        // A String slot holds a char pointer, which is loaded and then followed to the characters.
        return std::string("\"") + Load<const char*>(p) + "\"";
    default:
        return "?";
    }
}

void WriteObject(const XObject& object, std::string* out)
{
    if (object.isReference) {
        const XObject& target = *object.target;
        *out += "{ ";
        if (target.hasName)
            *out += target.name + " ";
        if (target.hasGuid)
            *out += GuidText(target.guid) + " ";
        *out += "}\n";
        return;
    }
    *out += object.type->name;
    if (object.hasName)
        *out += " " + object.name;
    if (object.hasGuid)
        *out += " " + GuidText(object.guid);
    *out += " {\n";
    // The offset advances by XPrimitiveSize, so each value is read at its packed position in data.
    size_t offset = 0;
    for (XPrimitive type : object.values) {
        *out += Value(type, object.data.data() + offset) + ";\n";
        offset += XPrimitiveSize(type);
    }
    for (const XObject* child : object.children)
        WriteObject(*child, out);
    *out += "}\n";
}

class Comparison {
public:
    Comparison(const XDocument& a, const XDocument& b)
    {
        for (size_t i = 0; i < a.objects.size(); ++i)
            m_indexA[a.objects[i].get()] = i;
        for (size_t i = 0; i < b.objects.size(); ++i)
            m_indexB[b.objects[i].get()] = i;
    }

    std::string Objects(const XObject& a, const XObject& b)
    {
        const std::string where = "object '" + a.name + "' (line " + std::to_string(a.line) + ")";
        // Whether each object is a reference is compared first; targets are compared only when
        // both objects are references.
        if (a.isReference != b.isReference)
            return where + ": a reference once only";
        if (a.isReference)
            return m_indexA[a.target] == m_indexB[b.target] ? "" : where + ": refers elsewhere";
        if (a.type != b.type || a.name != b.name || a.hasName != b.hasName || a.hasGuid != b.hasGuid
            || (a.hasGuid && !(a.guid == b.guid)))
            return where + ": type, name or GUID differs";
        if (a.values != b.values || a.data.size() != b.data.size())
            return where + ": other values";
        size_t offset = 0;
        for (XPrimitive type : a.values) {
            const uint8_t* p = a.data.data() + offset;
            const uint8_t* q = b.data.data() + offset;
            // Strings are compared by content, because the pointers differ between documents.
            // Every other kind is compared byte for byte, so -0.0 and 0.0 differ, while two NaNs
            // with the same bits match.
            const bool same = type == XPrimitive::String
                ? std::strcmp(Load<const char*>(p), Load<const char*>(q)) == 0
                : std::memcmp(p, q, XPrimitiveSize(type)) == 0;
            if (!same)
                return where + ": value " + Value(type, p) + " comes back as " + Value(type, q);
            offset += XPrimitiveSize(type);
        }
        if (a.children.size() != b.children.size())
            return where + ": other children";
        for (size_t i = 0; i < a.children.size(); ++i) {
            const std::string difference = Objects(*a.children[i], *b.children[i]);
            if (!difference.empty())
                return difference;
        }
        return "";
    }

private:
    std::map<const XObject*, size_t> m_indexA, m_indexB;
};

} // namespace

std::string WriteXDocument(const XDocument& document, size_t minSize)
{
    std::string out = "xof 0303txt 0032\n";
    for (const XObject* object : document.topLevel)
        WriteObject(*object, &out);
    // With minSize 100 and 80 bytes written, the comment holds 20 spaces: 2 slashes, 20 spaces and
    // a newline bring the text to 103 bytes.
    if (out.size() < minSize)
        out += "//" + std::string(minSize - out.size(), ' ') + "\n";
    return out;
}

std::string CompareXDocuments(const XDocument& a, const XDocument& b)
{
    // The top-level counts are checked first, so the loop below can index b by a's positions.
    if (a.topLevel.size() != b.topLevel.size())
        return "other top-level objects";
    // The comparison is built once, so both index maps serve every top-level object and every
    // nested reference.
    Comparison comparison(a, b);
    for (size_t i = 0; i < a.topLevel.size(); ++i) {
        const std::string difference = comparison.Objects(*a.topLevel[i], *b.topLevel[i]);
        if (!difference.empty())
            return difference;
    }
    return "";
}

} // namespace fuzzsupport
