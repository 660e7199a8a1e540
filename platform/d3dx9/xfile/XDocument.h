#pragma once
// What an X file holds once read: its templates and its data objects, each with its member data
// packed as Lock hands it out and the type of every value in it, so that readers inside the layer
// can walk the values with their types checked.

#include <unknwn.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::d3dx9 {

// The primitive member types; None marks a member whose type is a template.
enum class XPrimitive : uint8_t {
    None,
    Word,
    Dword,
    Float,
    Double,
    Char,
    Uchar,
    Byte,
    Sword,
    Sdword,
    String
};

// Bytes of a primitive value in packed data.
size_t XPrimitiveSize(XPrimitive type);

struct XTemplate;

struct XMember {
    std::string name; // may be empty
    XPrimitive primitive = XPrimitive::None;
    const XTemplate* type = nullptr; // for a template member
    // Array dimensions: a literal, or the index of an earlier member holding the size.
    struct Dimension {
        uint32_t literal = 0;
        int member = -1;
    };
    std::vector<Dimension> dimensions; // empty for a single value
};

struct XTemplate {
    enum class Children { Closed, Open, Restricted };

    std::string name;
    GUID guid {};
    std::vector<XMember> members;
    Children children = Children::Closed;
    // For Restricted: the child templates allowed by name (entries without a GUID) and by GUID
    // (entries with one, their name aside), each GUID as its 16 bytes. Sets, so that checking the
    // children of an object against a long list takes no time growing with the list.
    std::set<std::string> allowedNames;
    std::set<std::string> allowedGuids;
    // Whether every object of the template holds at least one value, worked out once when the
    // template is read (its member templates are read before it).
    bool holdsValues = false;

    // Whether an object of type may be a child of this template's objects.
    bool Allows(const XTemplate& type) const;
};

// The templates known to a reader, by name and by GUID; the first definition of either stays.
class XTemplateSet {
public:
    const XTemplate* FindName(const std::string& name) const;
    const XTemplate* FindGuid(const GUID& guid) const;
    // Adds the template unless its name or GUID is known already; false when it was not added.
    bool Add(std::shared_ptr<const XTemplate> type);

private:
    std::vector<std::shared_ptr<const XTemplate>> m_templates;
    std::map<std::string, const XTemplate*> m_byName;
    std::map<std::string, const XTemplate*> m_byGuid; // by the GUID's 16 bytes
};

// A GUID's 16 bytes as a key.
std::string GuidKey(const GUID& guid);

struct XObject {
    const XTemplate* type = nullptr;
    std::string name;
    bool hasName = false;
    bool hasGuid = false;
    GUID guid {};
    int line = 0;

    // Member data, packed; the type of every value in order; the text of the STRING values, which
    // the packed data points at.
    std::vector<uint8_t> data;
    std::vector<XPrimitive> values;
    std::deque<std::string> strings;

    std::vector<XObject*> children; // owned by the document

    // A reference {Name}: no data or children of its own; target is the object it names.
    bool isReference = false;
    XObject* target = nullptr;

    // The object itself, or the one a reference names.
    const XObject& Resolved() const { return isReference ? *target : *this; }
};

struct XDocument {
    std::string source; // the file name, or "(memory)", for messages
    XTemplateSet templates; // the reader's, then the file's own
    std::vector<std::unique_ptr<XObject>> objects; // every object of the file
    std::vector<XObject*> topLevel;
};

// Values of an object's member data in order, each read only when its type is the one asked for,
// and never past the end: a reader that asks for what is not there gets false.
class XValueReader {
public:
    explicit XValueReader(const XObject& object);

    bool Dword(uint32_t* out);
    bool Word(uint16_t* out);
    bool Float(float* out);
    bool String(const char** out);
    // Values not yet read.
    size_t Remaining() const { return m_object.values.size() - m_index; }

private:
    bool Next(XPrimitive a, XPrimitive b, void* out, size_t size);

    const XObject& m_object;
    size_t m_index = 0;
    size_t m_offset = 0;
};

// Reads an X file (header included) into a document whose templates start as a copy of known.
// With templatesOnly, data objects are refused. On failure, *message names source and line.
bool ReadXFile(const char* data, size_t size, const std::string& source, const XTemplateSet& known,
    bool templatesOnly, XDocument* document, std::string* message);

} // namespace platform::d3dx9
