/*
 * Parses text X files into an XDocument. ReadXFile checks the 16-byte header, then a Reader pulls
 * tokens from XTokenizer: each template is added to the document's XTemplateSet, and each data
 * object gets its packed values, its child list and its references, all owned by the document.
 * Every template or member type is looked up at the moment its name is read, so definitions must
 * come before their uses. References become placeholder objects, bound in one pass after the file
 * is read, so they may point forward. Work is bounded by a nesting limit, a step budget
 * proportional to the file size and array counts checked against the bytes left. XValueReader
 * later hands back an object's values in stored order.
 */
#include "platform/d3dx9/xfile/XDocument.h"

#include "platform/d3dx9/xfile/XTokenizer.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace platform::d3dx9 {

// A STRING takes a pointer's width because the value stored for it is a pointer to the object's
// copy of the text. Types without a size give 0.
size_t XPrimitiveSize(XPrimitive type)
{
    switch (type) {
    case XPrimitive::Word:
    case XPrimitive::Sword:
        return 2;
    case XPrimitive::Dword:
    case XPrimitive::Sdword:
    case XPrimitive::Float:
        return 4;
    case XPrimitive::Double:
        return 8;
    case XPrimitive::Char:
    case XPrimitive::Uchar:
    case XPrimitive::Byte:
        return 1;
    case XPrimitive::String:
        return sizeof(const char*);
    default:
        return 0;
    }
}

std::string GuidKey(const GUID& guid)
{
    // The key is the GUID's 16 raw bytes, so two GUIDs give the same key exactly when every field
    // is equal.
    return std::string(reinterpret_cast<const char*>(&guid), sizeof(guid));
}

// For a restricted list, a match on either the GUID or the name is enough to allow the child.
bool XTemplate::Allows(const XTemplate& type) const
{
    if (children == Children::Open)
        return true;
    if (children == Children::Closed)
        return false;
    return allowedGuids.count(GuidKey(type.guid)) > 0 || allowedNames.count(type.name) > 0;
}

const XTemplate* XTemplateSet::FindName(const std::string& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

const XTemplate* XTemplateSet::FindGuid(const GUID& guid) const
{
    const auto found = m_byGuid.find(GuidKey(guid));
    return found == m_byGuid.end() ? nullptr : found->second;
}

// A name or GUID that is already present refuses the whole template, so the first definition
// stays. Both maps hold plain pointers, and the shared_ptrs in m_templates keep the templates they
// point to alive, also in copies of the set.
bool XTemplateSet::Add(std::shared_ptr<const XTemplate> type)
{
    if (FindName(type->name) || FindGuid(type->guid))
        return false;
    m_byName[type->name] = type.get();
    m_byGuid[GuidKey(type->guid)] = type.get();
    m_templates.push_back(std::move(type));
    return true;
}

XValueReader::XValueReader(const XObject& object) : m_object(object.Resolved()) { }

// Values are taken strictly in stored order. A type mismatch, the end of the values or too few
// bytes returns false without moving on, so the caller may try again with another type.
bool XValueReader::Next(XPrimitive a, XPrimitive b, void* out, size_t size)
{
    if (m_index >= m_object.values.size())
        return false;
    const XPrimitive type = m_object.values[m_index];
    if (type != a && type != b)
        return false;
    if (m_offset + size > m_object.data.size())
        return false;
    std::memcpy(out, m_object.data.data() + m_offset, size);
    m_offset += size;
    ++m_index;
    return true;
}

bool XValueReader::Dword(uint32_t* out)
{
    return Next(XPrimitive::Dword, XPrimitive::Sdword, out, 4);
}

bool XValueReader::Word(uint16_t* out)
{
    return Next(XPrimitive::Word, XPrimitive::Sword, out, 2);
}

// FLOAT only: a DOUBLE value is refused here and is not narrowed.
bool XValueReader::Float(float* out)
{
    return Next(XPrimitive::Float, XPrimitive::Float, out, 4);
}

bool XValueReader::String(const char** out)
{
    // The value copied out is the stored pointer itself, not the characters it points to.
    return Next(XPrimitive::String, XPrimitive::String, out, sizeof(*out));
}

namespace {

// Deeper nesting than this (objects in objects, templates in templates) is refused.
constexpr int kMaxDepth = 64;

// The match ignores case, so "dword" is a DWORD. STRING, LPSTR and CSTRING all give the same
// String type.
XPrimitive PrimitiveNamed(const std::string& name)
{
    static const struct {
        const char* name;
        XPrimitive type;
    } kNames[] = {{"WORD", XPrimitive::Word}, {"DWORD", XPrimitive::Dword}, {"FLOAT", XPrimitive::Float},
        {"DOUBLE", XPrimitive::Double}, {"CHAR", XPrimitive::Char}, {"UCHAR", XPrimitive::Uchar},
        {"BYTE", XPrimitive::Byte}, {"SWORD", XPrimitive::Sword}, {"SDWORD", XPrimitive::Sdword},
        {"STRING", XPrimitive::String}, {"LPSTR", XPrimitive::String}, {"CSTRING", XPrimitive::String}};
    for (const auto& entry : kNames) {
        if (strcasecmp(entry.name, name.c_str()) == 0)
            return entry.type;
    }
    return XPrimitive::None;
}

bool IsIntegerType(XPrimitive type)
{
    return type == XPrimitive::Word || type == XPrimitive::Dword || type == XPrimitive::Sword
        || type == XPrimitive::Sdword || type == XPrimitive::Char || type == XPrimitive::Uchar
        || type == XPrimitive::Byte;
}

// Whether every object of the template holds at least one value. Member templates are defined
// before and carry their own answer: asking them again would take time exponential in the nesting
// (a template of two members of the template before it, forty times over).
bool HoldsValues(const XTemplate& type)
{
    for (const XMember& member : type.members) {
        bool literal = true;
        for (const XMember::Dimension& dimension : member.dimensions)
            literal = literal && dimension.member < 0 && dimension.literal > 0;
        if (literal && (member.primitive != XPrimitive::None || member.type->holdsValues))
            return true;
    }
    return false;
}

std::string GuidText(const GUID& g)
{
    // Eight, four and four hex digits, then four and twelve, with four dashes: 36 characters and a
    // NUL, which fit in 40. This is the uppercase form that the template text uses.
    char text[40];
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2,
        g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
        g.Data4[7]);
    return text;
}

// A placeholder for a reference and the object that holds it, kept until every object in the file
// has been read.
struct PendingReference {
    XObject* reference;
    XObject* parent;
    std::string name;
    bool hasGuid;
    GUID guid;
    int line;
};

class Reader {
public:
    // For example, 1000 bytes after the header allow 16 * 1000 + 4096 = 20096 steps.
    Reader(const char* begin, const char* end, const std::string& source, XDocument* document)
        : m_tokens(begin, end), m_source(source), m_document(*document),
          // Every value and element costs one step; a file cannot ask for more work than this.
          m_budget(16 * static_cast<uint64_t>(end - begin) + 4096)
    {
    }

    bool Run(bool templatesOnly);
    const std::string& Message() const { return m_message; }

private:
    bool Fail(int line, const std::string& text);
    bool FailAt(const XToken& token, const std::string& text);
    bool Expect(XToken::Kind kind, const char* what, XToken* out = nullptr);

    bool ReadTemplate();
    bool ReadMember(XTemplate* type);
    bool ReadRestrictions(XTemplate* type);
    bool ReadObject(const XToken& typeName, XObject* parent, int depth, XObject** out);
    bool ReadMembers(const XTemplate& type, XObject* object, int depth);
    bool ReadValue(XPrimitive type, XObject* object, int64_t* integer);
    bool ReadReference(XObject* parent);
    bool ResolveReferences();

    XTokenizer m_tokens;
    std::string m_source;
    XDocument& m_document;
    uint64_t m_budget;
    std::vector<PendingReference> m_references;
    std::string m_message;
};

bool Reader::Fail(int line, const std::string& text)
{
    // Only the first failure is kept. Callers further out that fail in their turn cannot overwrite
    // the message that says where the problem started.
    if (m_message.empty())
        m_message = m_source + "(" + std::to_string(line) + "): " + text;
    return false;
}

bool Reader::FailAt(const XToken& token, const std::string& text)
{
    // An error token carries the tokenizer's own message, which is reported in place of the
    // generic text.
    if (token.kind == XToken::Kind::Error)
        return Fail(token.line, m_tokens.Error());
    return Fail(token.line, text);
}

bool Reader::Expect(XToken::Kind kind, const char* what, XToken* out)
{
    const XToken token = m_tokens.Take();
    if (token.kind != kind)
        return FailAt(token, std::string("expected ") + what + ", found " + Describe(token));
    if (out)
        *out = token;
    return true;
}

bool Reader::Run(bool templatesOnly)
{
    for (;;) {
        const XToken token = m_tokens.Take();
        if (token.Is(XToken::Kind::End))
            break;
        if (!token.Is(XToken::Kind::Name))
            return FailAt(token, "expected a template or a data object, found " + Describe(token));
        if (token.Text() == "template") {
            if (!ReadTemplate())
                return false;
            continue;
        }
        if (templatesOnly)
            return Fail(token.line, "a template block holds no data objects");
        XObject* object = nullptr;
        if (!ReadObject(token, nullptr, 0, &object))
            return false;
        m_document.topLevel.push_back(object);
    }
    return ResolveReferences();
}

bool Reader::ReadTemplate()
{
    XToken name;
    if (!Expect(XToken::Kind::Name, "a template name", &name))
        return false;
    // Primitive names are matched ignoring case, so "Dword" is refused as a template name. "array"
    // and "template" are matched exactly.
    if (PrimitiveNamed(name.Text()) != XPrimitive::None || name.Text() == "array"
        || name.Text() == "template")
        return Fail(name.line, "'" + name.Text() + "' cannot name a template");
    auto type = std::make_shared<XTemplate>();
    type->name = name.Text();
    XToken guid;
    if (!Expect(XToken::Kind::OpenBrace, "'{'") || !Expect(XToken::Kind::Guid, "the template's GUID", &guid))
        return false;
    type->guid = guid.guid;
    // Members are read until '}' closes the template or '[' opens its child list; after the child
    // list only the closing '}' may follow.
    for (;;) {
        const XToken& next = m_tokens.Peek();
        if (next.Is(XToken::Kind::CloseBrace)) {
            m_tokens.Take();
            break;
        }
        if (next.Is(XToken::Kind::OpenBracket)) {
            if (!ReadRestrictions(type.get())
                || !Expect(XToken::Kind::CloseBrace, "'}' after the child list"))
                return false;
            break;
        }
        if (!ReadMember(type.get()))
            return false;
    }
    // This is computed once, when the template is complete, so templates that use this one as a
    // member read the stored answer.
    type->holdsValues = HoldsValues(*type);
    // A template already known keeps its first definition.
    m_document.templates.Add(std::move(type));
    return true;
}

bool Reader::ReadMember(XTemplate* type)
{
    XToken word = m_tokens.Take();
    if (!word.Is(XToken::Kind::Name))
        return FailAt(word, "expected a member of template '" + type->name + "', found " + Describe(word));
    XMember member;
    // "array" is matched exactly, with case, unlike the primitive names.
    const bool array = word.Text() == "array";
    if (array && !Expect(XToken::Kind::Name, "the array's element type", &word))
        return false;
    member.primitive = PrimitiveNamed(word.Text());
    if (member.primitive == XPrimitive::None) {
        if (strcasecmp(word.Text().c_str(), "UNICODE") == 0 || strcasecmp(word.Text().c_str(), "BINARY") == 0)
            return Fail(word.line, "member type " + word.Text() + " is not supported");
        // Only templates defined before: no template can hold itself.
        member.type = m_document.templates.FindName(word.Text());
        if (!member.type)
            return Fail(word.line, "unknown member type '" + word.Text() + "'");
    }
    // The member name is optional; a member without a name cannot size a later array.
    if (m_tokens.Peek().Is(XToken::Kind::Name))
        member.name = m_tokens.Take().Text();
    while (m_tokens.Peek().Is(XToken::Kind::OpenBracket)) {
        const XToken open = m_tokens.Take();
        if (!array)
            return Fail(open.line, "dimensions need 'array'");
        const XToken size = m_tokens.Take();
        XMember::Dimension dimension;
        if (size.Is(XToken::Kind::Integer)) {
            // A literal size must lie between 0 and 0xFFFFFFFF.
            if (size.integer < 0 || size.integer > 0xFFFFFFFFLL)
                return Fail(size.line, "array size out of range");
            dimension.literal = static_cast<uint32_t>(size.integer);
        } else if (size.Is(XToken::Kind::Name)) {
            // Only a single integer member read earlier can size an array. If two earlier members
            // share the name, the later one wins.
            for (size_t i = 0; i < type->members.size(); ++i) {
                const XMember& earlier = type->members[i];
                if (earlier.name == size.Text() && earlier.dimensions.empty()
                    && IsIntegerType(earlier.primitive))
                    dimension.member = static_cast<int>(i);
            }
            if (dimension.member < 0)
                return Fail(size.line, "array size '" + size.Text() + "' is no earlier integer member");
        } else {
            return FailAt(size, "expected an array size, found " + Describe(size));
        }
        member.dimensions.push_back(dimension);
        if (!Expect(XToken::Kind::CloseBracket, "']'"))
            return false;
    }
    if (array && member.dimensions.empty())
        return Fail(word.line, "array member without a size");
    if (!Expect(XToken::Kind::Semicolon, "';' after a member"))
        return false;
    type->members.push_back(std::move(member));
    return true;
}

bool Reader::ReadRestrictions(XTemplate* type)
{
    m_tokens.Take(); // [
    // "[...]" makes the child list open; anything else starts a restricted list of one or more
    // entries.
    if (m_tokens.Peek().Is(XToken::Kind::Dots)) {
        m_tokens.Take();
        type->children = XTemplate::Children::Open;
        return Expect(XToken::Kind::CloseBracket, "']'");
    }
    type->children = XTemplate::Children::Restricted;
    for (;;) {
        XToken token = m_tokens.Take();
        // A name that is followed by a GUID records only the GUID, so the name part of that entry
        // is never compared.
        if (token.Is(XToken::Kind::Name)) {
            // With a GUID, the entry allows that GUID whatever its name.
            if (m_tokens.Peek().Is(XToken::Kind::Guid))
                type->allowedGuids.insert(GuidKey(m_tokens.Take().guid));
            else
                type->allowedNames.insert(token.Text());
        } else if (token.Is(XToken::Kind::Guid)) {
            type->allowedGuids.insert(GuidKey(token.guid));
        } else {
            return FailAt(token, "expected a template in the child list, found " + Describe(token));
        }
        token = m_tokens.Take();
        if (token.Is(XToken::Kind::CloseBracket))
            return true;
        if (!token.Is(XToken::Kind::Comma))
            return FailAt(token, "expected ',' or ']' in the child list, found " + Describe(token));
    }
}

bool Reader::ReadObject(const XToken& typeName, XObject* parent, int depth, XObject** out)
{
    // This depth counts objects nested in objects; ReadMembers keeps its own count of templates
    // nested in templates, starting again at 0 for each object.
    if (depth >= kMaxDepth)
        return Fail(typeName.line, "objects nested too deeply");
    if (typeName.Text() == "template")
        return Fail(typeName.line, "templates are defined at the top level only");
    const XTemplate* type = m_document.templates.FindName(typeName.Text());
    if (!type)
        return Fail(typeName.line, "unknown template '" + typeName.Text() + "'");
    // Top-level objects have no parent, so any known template may stand there.
    if (parent && !parent->type->Allows(*type)) {
        return Fail(typeName.line,
            "template '" + parent->type->name + "' does not take a '" + type->name + "' child");
    }
    m_document.objects.push_back(std::make_unique<XObject>());
    XObject* object = m_document.objects.back().get();
    object->type = type;
    object->line = typeName.line;
    // An optional name, then an optional GUID, in that order only.
    if (m_tokens.Peek().Is(XToken::Kind::Name)) {
        object->name = m_tokens.Take().Text();
        object->hasName = true;
    }
    if (m_tokens.Peek().Is(XToken::Kind::Guid)) {
        object->guid = m_tokens.Take().guid;
        object->hasGuid = true;
    }
    if (!Expect(XToken::Kind::OpenBrace, "'{' to open the object"))
        return false;
    // All of a template's values come before any child; after them, commas and semicolons between
    // children are skipped.
    if (!ReadMembers(*type, object, 0))
        return false;
    for (;;) {
        const XToken token = m_tokens.Take();
        switch (token.kind) {
        case XToken::Kind::CloseBrace:
            *out = object;
            return true;
        case XToken::Kind::Comma:
        case XToken::Kind::Semicolon:
            break;
        // A '{' among the children opens a reference. Only a closed template refuses it here;
        // whether the target's type is allowed is checked once the reference has been resolved.
        case XToken::Kind::OpenBrace:
            if (type->children == XTemplate::Children::Closed)
                return Fail(token.line, "template '" + type->name + "' takes no child objects");
            if (!ReadReference(object))
                return false;
            break;
        case XToken::Kind::Name: {
            XObject* child = nullptr;
            if (!ReadObject(token, object, depth + 1, &child))
                return false;
            object->children.push_back(child);
            break;
        }
        case XToken::Kind::End:
            return Fail(object->line, "object '" + type->name + "' is not closed");
        default:
            // For example, a number left over after every member has been read ends up here.
            return FailAt(token, Describe(token) + " is more data than template '" + type->name + "' holds");
        }
    }
}

bool Reader::ReadMembers(const XTemplate& type, XObject* object, int depth)
{
    if (depth >= kMaxDepth)
        return Fail(m_tokens.Peek().line, "templates nested too deeply");
    // The values of this level's single integer members, for the arrays sized by them.
    std::vector<int64_t> integers(type.members.size(), 0);
    for (size_t m = 0; m < type.members.size(); ++m) {
        const XMember& member = type.members[m];
        // The element count is the product of the dimensions: array DWORD a[n][3] with n = 4 reads
        // 12 elements.
        uint64_t count = 1;
        for (const XMember::Dimension& dimension : member.dimensions) {
            const int64_t size = dimension.member >= 0 ? integers[static_cast<size_t>(dimension.member)]
                                                       : static_cast<int64_t>(dimension.literal);
            if (size < 0)
                return Fail(m_tokens.Peek().line, "negative size for array '" + member.name + "'");
            count *= static_cast<uint64_t>(size);
            // Every element that holds a value needs at least one more byte of the file.
            if (count > m_tokens.Remaining()
                && (member.primitive != XPrimitive::None || member.type->holdsValues))
                return Fail(m_tokens.Peek().line,
                    "array '" + member.name + "' has more elements (" + std::to_string(count)
                        + ") than the file holds");
            if (count > 0xFFFFFFFFull)
                return Fail(m_tokens.Peek().line, "array '" + member.name + "' is too large");
        }
        for (uint64_t i = 0; i < count; ++i) {
            // The budget is shared by the whole file, so many small arrays cannot add up to more
            // work than its size allows.
            if (m_budget == 0)
                return Fail(m_tokens.Peek().line, "more data than the file can hold");
            --m_budget;
            // A nested template's values are appended to the same object's data, so an object
            // holds its values flat, in member order.
            if (member.type) {
                if (!ReadMembers(*member.type, object, depth + 1))
                    return false;
            } else if (!ReadValue(member.primitive, object, &integers[m])) {
                return false;
            }
        }
    }
    return true;
}

bool Reader::ReadValue(XPrimitive type, XObject* object, int64_t* integer)
{
    // Separators before a value are skipped, which accepts both "1,2" and "1;2;".
    while (m_tokens.Peek().Is(XToken::Kind::Comma) || m_tokens.Peek().Is(XToken::Kind::Semicolon))
        m_tokens.Take();
    const XToken token = m_tokens.Take();
    const size_t size = XPrimitiveSize(type);
    uint8_t bytes[8] = {};
    if (type == XPrimitive::String) {
        if (!token.Is(XToken::Kind::String))
            return FailAt(token, "expected a string, found " + Describe(token));
        object->strings.push_back(token.Text());
        const char* text = object->strings.back().c_str();
        std::memcpy(bytes, &text, sizeof(text));
    } else if (type == XPrimitive::Float || type == XPrimitive::Double) {
        if (!token.Is(XToken::Kind::Float) && !token.Is(XToken::Kind::Integer))
            return FailAt(token, "expected a number, found " + Describe(token));
        if (type == XPrimitive::Float) {
            // Converting a number beyond the float range is undefined; such a value is no FLOAT.
            if (!(std::fabs(token.number) <= static_cast<double>(FLT_MAX)))
                return Fail(token.line, "number " + token.Text() + " is out of the float range");
            const float value = static_cast<float>(token.number);
            std::memcpy(bytes, &value, 4);
        } else {
            std::memcpy(bytes, &token.number, 8);
        }
    } else {
        if (!token.Is(XToken::Kind::Integer))
            return FailAt(token, "expected an integer, found " + Describe(token));
        const int64_t value = token.integer;
        // Both the signed and the unsigned spelling are accepted: a WORD takes -32768 to 65535, a
        // DWORD -2147483648 to 4294967295.
        const bool fits = size == 4 ? (value >= -2147483648LL && value <= 0xFFFFFFFFLL)
            : size == 2             ? (value >= -32768 && value <= 0xFFFF)
                                    : (value >= -128 && value <= 0xFF);
        if (!fits)
            return Fail(token.line, "integer " + token.Text() + " does not fit its member");
        // The low bytes of the two's-complement value are stored little-endian; -1 in a WORD
        // becomes FF FF.
        const uint64_t bits = static_cast<uint64_t>(value);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
        // Sizes are read as the value stored, as Lock hands it out: SDWORD and SWORD signed (so
        // "65535" in an SWORD is the -1 it stores), the others unsigned.
        *integer = type == XPrimitive::Sdword ? static_cast<int64_t>(static_cast<int32_t>(bits & 0xFFFFFFFFu))
            : type == XPrimitive::Sword       ? static_cast<int64_t>(static_cast<int16_t>(bits & 0xFFFFu))
            : size == 4                       ? static_cast<int64_t>(bits & 0xFFFFFFFFu)
            : size == 2                       ? static_cast<int64_t>(bits & 0xFFFFu)
                                              : static_cast<int64_t>(bits & 0xFFu);
    }
    // data and values grow together, one type entry for each value's bytes; XValueReader walks the
    // two in step.
    object->data.insert(object->data.end(), bytes, bytes + size);
    object->values.push_back(type);
    return true;
}

bool Reader::ReadReference(XObject* parent)
{
    // The line is taken before the name, so an error points at the start of the reference.
    PendingReference pending {nullptr, parent, std::string(), false, GUID {}, m_tokens.Peek().line};
    if (m_tokens.Peek().Is(XToken::Kind::Name))
        pending.name = m_tokens.Take().Text();
    if (m_tokens.Peek().Is(XToken::Kind::Guid)) {
        pending.hasGuid = true;
        pending.guid = m_tokens.Take().guid;
    }
    if (pending.name.empty() && !pending.hasGuid)
        return FailAt(m_tokens.Peek(), "a reference names no object");
    if (!Expect(XToken::Kind::CloseBrace, "'}' to close the reference"))
        return false;
    m_document.objects.push_back(std::make_unique<XObject>());
    XObject* reference = m_document.objects.back().get();
    reference->isReference = true;
    reference->line = pending.line;
    pending.reference = reference;
    // The placeholder joins the parent's children at once, so the children keep the order in which
    // they appear in the file.
    parent->children.push_back(reference);
    m_references.push_back(pending);
    return true;
}

bool Reader::ResolveReferences()
{
    // The objects by name, by GUID and by both, in file order, so that the first match wins. Each
    // reference is one look-up: scanning the objects of its name for its GUID made many references
    // to the last of many objects of one name take time growing with their product.
    std::map<std::string, XObject*> byName;
    std::map<std::string, XObject*> byGuid;
    std::map<std::pair<std::string, std::string>, XObject*> byBoth;
    // Placeholders are skipped, so a reference always resolves to a real object and never to
    // another reference.
    for (const auto& candidate : m_document.objects) {
        if (candidate->isReference)
            continue;
        if (candidate->hasName)
            byName.emplace(candidate->name, candidate.get());
        if (candidate->hasGuid)
            byGuid.emplace(GuidText(candidate->guid), candidate.get());
        if (candidate->hasName && candidate->hasGuid)
            byBoth.emplace(std::make_pair(candidate->name, GuidText(candidate->guid)), candidate.get());
    }
    for (const PendingReference& pending : m_references) {
        XObject* target = nullptr;
        // A reference with both a name and a GUID matches only an object that has both; one with a
        // name alone or a GUID alone is looked up by that part only.
        if (!pending.name.empty() && pending.hasGuid) {
            const auto found = byBoth.find(std::make_pair(pending.name, GuidText(pending.guid)));
            target = found == byBoth.end() ? nullptr : found->second;
        } else if (!pending.name.empty()) {
            const auto found = byName.find(pending.name);
            target = found == byName.end() ? nullptr : found->second;
        } else {
            const auto found = byGuid.find(GuidText(pending.guid));
            target = found == byGuid.end() ? nullptr : found->second;
        }
        if (!target) {
            return Fail(pending.line,
                "reference to unknown object '"
                    + (pending.name.empty() ? GuidText(pending.guid) : pending.name) + "'");
        }
        // The parent's restrictions are checked against the target's type, which the placeholder
        // did not have until now.
        if (!pending.parent->type->Allows(*target->type)) {
            return Fail(pending.line,
                "template '" + pending.parent->type->name + "' does not take a '" + target->type->name
                    + "' child");
        }
        // The placeholder takes the target's type, name and GUID, so anyone walking the children
        // sees them as if the object stood there.
        XObject* reference = pending.reference;
        reference->target = target;
        reference->type = target->type;
        reference->name = target->name;
        reference->hasName = target->hasName;
        reference->guid = target->guid;
        reference->hasGuid = target->hasGuid;
    }
    return true;
}

bool Equal4(const char* a, const char* b)
{
    return std::memcmp(a, b, 4) == 0;
}

} // namespace

bool ReadXFile(const char* data, size_t size, const std::string& source, const XTemplateSet& known,
    bool templatesOnly, XDocument* document, std::string* message)
{
    document->source = source;
    // Reading starts from a copy of the known templates; templates defined in this file are added
    // only to the document's copy.
    document->templates = known;
    document->objects.clear();
    document->topLevel.clear();
    auto fail = [&](const std::string& text) {
        *message = source + "(1): " + text;
        return false;
    };
    // The four header fields are 4 bytes each, at offsets 0, 4, 8 and 12, so a file shorter than
    // 16 bytes cannot hold the header.
    if (!data || size < 16 || !Equal4(data, "xof "))
        return fail("not an X file (no \"xof \" header)");
    const char* version = data + 4;
    if (!Equal4(version, "0302") && !Equal4(version, "0303"))
        return fail("X file version " + std::string(version, 4) + " is not supported");
    const char* format = data + 8;
    if (Equal4(format, "bin "))
        return fail("binary X files are not supported");
    if (Equal4(format, "tzip") || Equal4(format, "bzip"))
        return fail("compressed X files are not supported");
    if (!Equal4(format, "txt "))
        return fail("unknown X file format '" + std::string(format, 4) + "'");
    if (!Equal4(data + 12, "0032"))
        return fail("X files with float size " + std::string(data + 12, 4) + " are not supported");
    // A NUL inside the text ends nothing: it is an unexpected character like any other.
    Reader reader(data + 16, data + size, source, document);
    // On failure the objects are dropped, and topLevel with them because it points into objects.
    // Templates read before the failure stay in document->templates.
    if (!reader.Run(templatesOnly)) {
        *message = reader.Message();
        document->objects.clear();
        document->topLevel.clear();
        return false;
    }
    return true;
}

} // namespace platform::d3dx9
