// X files in text form: the packed member data Lock gives for every token form, children and
// references, nodes outliving their file, template registration, and a table of malformed files
// each refused with the line of its fault.

#include "platform/d3dx9/xfile/XFileObjects.h"

#include <d3dx9.h>
#include <rmxfguid.h>
#include <rmxftmpl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tmtest {
namespace {

// Little-endian packed values, as Lock gives them.
struct Packed {
    // The bytes are appended in call order, so a chain of calls spells out members in the order
    // Lock lays them out.
    std::vector<uint8_t> bytes;
    Packed& Dword(uint32_t v)
    {
        // The lowest byte comes first: Dword(0x01020304) appends 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Packed& Word(uint16_t v)
    {
        // The low byte is appended before the high byte, as in Dword.
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Packed& Byte(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Packed& Float(float v)
    {
        // memcpy takes the float's bit pattern without a pointer cast, and the pattern is then
        // appended like any DWORD.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Dword(bits);
    }
};

// Each test gets a fresh file with the standard template block registered, and the caller must
// Release it. EXPECT is used here because gtest's ASSERT macros need a void function.
ID3DXFile* FileWithStandardTemplates()
{
    ID3DXFile* file = nullptr;
    EXPECT_EQ(D3DXFileCreate(&file), S_OK);
    EXPECT_EQ(file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES), S_OK);
    return file;
}

HRESULT Open(ID3DXFile* file, const std::string& text, ID3DXFileEnumObject** enumObject)
{
    D3DXF_FILELOADMEMORY memory = {text.data(), text.size()};
    return file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumObject);
}

// The bytes are copied out between Lock and Unlock, so the returned vector stays valid after
// unlocking.
std::vector<uint8_t> LockBytes(ID3DXFileData* data)
{
    SIZE_T size = 0;
    LPCVOID bytes = nullptr;
    EXPECT_EQ(data->Lock(&size, &bytes), S_OK);
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    data->Unlock();
    return copy;
}

// The first GetName call passes no buffer and only asks for the size. The size includes a
// terminating zero that resize drops: "Root" reports 5 and comes back as 4 characters. A size of 0
// means the node has no name.
std::string NameOf(ID3DXFileData* data)
{
    SIZE_T size = 0;
    EXPECT_EQ(data->GetName(nullptr, &size), S_OK);
    if (size == 0)
        return "";
    std::string name(size, '\0');
    EXPECT_EQ(data->GetName(name.data(), &size), S_OK);
    name.resize(size - 1);
    return name;
}

const char kHeader[] = "xof 0303txt 0032\n";

struct ValidCase {
    const char* name;
    std::string text; // after the header
    std::vector<uint8_t> packed; // of the first top-level object
};

TEST(XFileReadTest, EveryTokenFormPacksItsValuesInMemberOrder)
{
    // Array lengths come from the earlier members n and m, and the nested Vector adds three
    // floats. In the second case n=2 and m=3, which gives 2 CHARs and a grid of 6 WORDs.
    const std::string sized = "template Sized { <11111111-2222-3333-4444-555555555555>\n"
                              " WORD n; array CHAR c[n]; Vector v; DWORD m; array WORD grid[n][m]; }\n";
    // For the empty case, n=0 and m=0 leave only WORD 0, three floats and DWORD 0, which is
    // 2+12+4=18 bytes. The ;; marks close the empty arrays.
    const ValidCase cases[] = {
        {"matrix with both separators and comments",
            "FrameTransformMatrix { // sixteen values\n 1.0, 0, 0, 0,\n 0, 1, 0, 0,\n # hash comment\n"
            " 0, 0, 1, 0,\n 2.5, -3, 4e1, 1;; }\n",
            Packed()
                .Float(1)
                .Float(0)
                .Float(0)
                .Float(0)
                .Float(0)
                .Float(1)
                .Float(0)
                .Float(0)
                .Float(0)
                .Float(0)
                .Float(1)
                .Float(0)
                .Float(2.5f)
                .Float(-3)
                .Float(40)
                .Float(1)
                .bytes},
        {"arrays sized by members, nested template, small types",
            sized + "Sized s { 2; 65, 66; 1.5; 2; -1; 3; 1, 2, 3, 4, 5, 6; }\n",
            Packed()
                .Word(2)
                .Byte(65)
                .Byte(66)
                .Float(1.5f)
                .Float(2)
                .Float(-1)
                .Dword(3)
                .Word(1)
                .Word(2)
                .Word(3)
                .Word(4)
                .Word(5)
                .Word(6)
                .bytes},
        {"empty arrays and a negative DWORD", sized + "Sized { 0;; 0; 0; 0; 0;; }\n",
            Packed().Word(0).Float(0).Float(0).Float(0).Dword(0).bytes},
        {"mesh face list with mixed separators",
            "Mesh m {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1; 3; 0, 1, 2;;\n}\n",
            Packed()
                .Dword(3)
                .Float(0)
                .Float(0)
                .Float(0)
                .Float(1)
                .Float(0)
                .Float(0)
                .Float(0)
                .Float(1)
                .Float(0)
                .Dword(1)
                .Dword(3)
                .Dword(0)
                .Dword(1)
                .Dword(2)
                .bytes},
    };
    // Each case gets its own file, so a template defined by one case (Sized appears twice) does
    // not carry over to the next.
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        ID3DXFile* file = FileWithStandardTemplates();
        ID3DXFileEnumObject* enumObject = nullptr;
        // The parser's last message is streamed, so a failed open shows why it failed.
        ASSERT_EQ(Open(file, kHeader + c.text, &enumObject), S_OK) << platform::d3dx9::LastXFileMessage();
        SIZE_T count = 0;
        ASSERT_EQ(enumObject->GetChildren(&count), S_OK);
        // Template definitions are not children: the Sized cases hold a template plus one object,
        // and the count must still be 1.
        ASSERT_EQ(count, 1u);
        ID3DXFileData* data = nullptr;
        ASSERT_EQ(enumObject->GetChild(0, &data), S_OK);
        EXPECT_EQ(LockBytes(data), c.packed);
        data->Release();
        enumObject->Release();
        file->Release();
    }
}

TEST(XFileReadTest, StringsComeAsPointersToTheirText)
{
    ID3DXFile* file = FileWithStandardTemplates();
    ID3DXFileEnumObject* enumObject = nullptr;
    ASSERT_EQ(
        Open(file, std::string(kHeader) + "TextureFilename { \"Fish03-d.tga\"; }\n", &enumObject), S_OK);
    ID3DXFileData* data = nullptr;
    ASSERT_EQ(enumObject->GetChild(0, &data), S_OK);
    SIZE_T size = 0;
    LPCVOID bytes = nullptr;
    ASSERT_EQ(data->Lock(&size, &bytes), S_OK);
    // A STRING member packs as a pointer, so the locked size is one pointer. The text is reached
    // by copying that pointer out of the bytes.
    ASSERT_EQ(size, sizeof(const char*));
    const char* text = nullptr;
    std::memcpy(&text, bytes, sizeof(text));
    EXPECT_STREQ(text, "Fish03-d.tga");
    EXPECT_EQ(data->Unlock(), S_OK);
    // Lock and Unlock must pair; a second Unlock with no Lock in between fails.
    EXPECT_EQ(data->Unlock(), E_FAIL); // not locked any more
    data->Release();
    enumObject->Release();
    file->Release();
}

TEST(XFileReadTest, ChildrenReferencesAndNamesAreWalkedInFileOrder)
{
    // There are three top-level objects: Material Red, Frame Root and a Mesh. Root holds a matrix,
    // a nameless Frame, and Child with Grandchild. The Mesh holds a material list that refers to
    // Red, then refers to Root by name and by its GUID.
    const std::string text = std::string(kHeader)
        + "Material Red { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; TextureFilename { \"red.tga\"; } }\n"
          "Frame Root <01020304-0506-0708-090A-0B0C0D0E0F10> {\n"
          "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
          "  Frame { }\n"
          "  Frame Child { Frame Grandchild { } }\n"
          "}\n"
          "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n"
          "  MeshMaterialList { 1; 1; 0;; {Red} }\n"
          "  { Root } { <01020304-0506-0708-090A-0B0C0D0E0F10> }\n"
          "}\n";
    ID3DXFile* file = FileWithStandardTemplates();
    ID3DXFileEnumObject* enumObject = nullptr;
    ASSERT_EQ(Open(file, text, &enumObject), S_OK) << platform::d3dx9::LastXFileMessage();
    SIZE_T count = 0;
    enumObject->GetChildren(&count);
    ASSERT_EQ(count, 3u);
    ID3DXFileData* frame = nullptr;
    ID3DXFileData* mesh = nullptr;
    ASSERT_EQ(enumObject->GetChild(1, &frame), S_OK);
    ASSERT_EQ(enumObject->GetChild(2, &mesh), S_OK);
    ID3DXFileData* none = nullptr;
    // An index one past the last child fails and leaves the output null.
    EXPECT_EQ(enumObject->GetChild(3, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    // The nodes outlive the file and enumeration objects.
    enumObject->Release();
    file->Release();

    GUID type;
    EXPECT_EQ(frame->GetType(&type), S_OK);
    EXPECT_EQ(type, TID_D3DRMFrame);
    EXPECT_EQ(NameOf(frame), "Root");
    frame->GetChildren(&count);
    // Root has three children in file order: the matrix, the nameless Frame and Child.
    ASSERT_EQ(count, 3u);
    ID3DXFileData* child = nullptr;
    ASSERT_EQ(frame->GetChild(1, &child), S_OK);
    EXPECT_EQ(NameOf(child), ""); // nameless
    // The size is preset to 99, so the check shows GetName writes 0 for a nameless node rather
    // than leaving the value as it was.
    SIZE_T size = 99;
    EXPECT_EQ(child->GetName(nullptr, &size), S_OK);
    EXPECT_EQ(size, 0u);
    child->Release();
    ASSERT_EQ(frame->GetChild(2, &child), S_OK);
    ID3DXFileData* grandchild = nullptr;
    ASSERT_EQ(child->GetChild(0, &grandchild), S_OK);
    EXPECT_EQ(NameOf(grandchild), "Grandchild");
    EXPECT_EQ(child->GetChild(1, &none), E_FAIL);
    child->Release();
    EXPECT_EQ(frame->GetChild(3, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);

    // References by name and by GUID: the target's name, type and data, no children of their own.
    mesh->GetChildren(&count);
    // The Mesh has three children: MeshMaterialList, then the two references to Root.
    ASSERT_EQ(count, 3u);
    ID3DXFileData* list = nullptr;
    ASSERT_EQ(mesh->GetChild(0, &list), S_OK);
    EXPECT_FALSE(list->IsReference());
    ID3DXFileData* red = nullptr;
    ASSERT_EQ(list->GetChild(0, &red), S_OK);
    EXPECT_TRUE(red->IsReference());
    EXPECT_EQ(NameOf(red), "Red");
    red->GetType(&type);
    EXPECT_EQ(type, TID_D3DRMMaterial);
    // Red's data is 1;0;0;1, then 5, then two groups of three, which makes 11 four-byte values.
    // Its TextureFilename child is not part of the locked data and is not reached through the
    // reference.
    EXPECT_EQ(LockBytes(red).size(), 11u * 4u);
    red->GetChildren(&count);
    EXPECT_EQ(count, 0u);
    red->Release();
    list->Release();
    // Indices 1 and 2 are the name reference {Root} and the GUID reference, and both resolve to
    // Root.
    for (SIZE_T i = 1; i < 3; ++i) {
        ID3DXFileData* reference = nullptr;
        ASSERT_EQ(mesh->GetChild(i, &reference), S_OK);
        EXPECT_TRUE(reference->IsReference());
        EXPECT_EQ(NameOf(reference), "Root");
        reference->Release();
    }
    mesh->Release();
    grandchild->Release();
    frame->Release();
}

TEST(XFileReadTest, AReferenceFindsTheFirstObjectOfItsNameAndGuid)
{
    const std::string g = "<01020304-0506-0708-090A-0B0C0D0E0F10>";
    // The four Vectors are N without a GUID (x=1), N with g (x=2), N with g again (x=3) and M with
    // g (x=4). The Frame then refers to {N g}, {N}, {g} and {M g}.
    const std::string text = std::string(kHeader) + "Vector N { 1; 0; 0; }\nVector N " + g
        + " { 2; 0; 0; }\nVector N " + g + " { 3; 0; 0; }\nVector M " + g + " { 4; 0; 0; }\n" + "Frame { {N "
        + g + "} {N} {" + g + "} {M " + g + "} }\n";
    ID3DXFile* file = FileWithStandardTemplates();
    ID3DXFileEnumObject* enumObject = nullptr;
    ASSERT_EQ(Open(file, text, &enumObject), S_OK) << platform::d3dx9::LastXFileMessage();
    ID3DXFileData* frame = nullptr;
    // The Frame is the fifth top-level object, at index 4.
    ASSERT_EQ(enumObject->GetChild(4, &frame), S_OK);
    // {N g} finds the first object with both the name and the GUID, which is 2, not the later 3.
    // {N} finds the first N, which is 1. {g} finds the first object with that GUID, which is 2. {M
    // g} needs both to match, which gives 4.
    const float expected[] = {2, 1, 2, 4};
    for (SIZE_T i = 0; i < 4; ++i) {
        ID3DXFileData* reference = nullptr;
        ASSERT_EQ(frame->GetChild(i, &reference), S_OK);
        EXPECT_EQ(LockBytes(reference), Packed().Float(expected[i]).Float(0).Float(0).bytes) << i;
        reference->Release();
    }
    frame->Release();
    enumObject->Release();
    file->Release();
}

TEST(XFileReadTest, AChildListAllowsANameWithoutGuidOrAGuidWhateverItsName)
{
    // P takes Frame by name, plus the GUID written after the name Q, which is Z's GUID and not
    // Q's.
    const std::string templates = std::string(kHeader)
        + "template Q { <33333333-0000-0000-0000-000000000000> DWORD a; }\n"
          "template Z { <22222222-0000-0000-0000-000000000000> DWORD a; }\n"
          "template P { <11111111-0000-0000-0000-000000000000> [ Frame, Q "
          "<22222222-0000-0000-0000-000000000000> ] }\n";
    const struct {
        const char* child;
        bool allowed;
    } cases[] = {
        {"Frame { }", true}, // by name
        {"Z { 1; }", true}, // by the GUID given with the name Q
        {"Q { 1; }", false}, // the name Q alone does not do
        {"Vector { 1; 2; 3; }", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        ID3DXFile* file = FileWithStandardTemplates();
        ID3DXFileEnumObject* enumObject = nullptr;
        // A child that P refuses makes the whole open fail.
        EXPECT_EQ(Open(file, templates + "P { " + c.child + " }\n", &enumObject), c.allowed ? S_OK : E_FAIL);
        // An object is released only when the open produced one.
        if (enumObject)
            enumObject->Release();
        file->Release();
    }
}

TEST(XFileReadTest, MemoryIsCopiedAtOpenAndFilesAreReadByPath)
{
    ID3DXFile* file = FileWithStandardTemplates();
    std::string text = std::string(kHeader) + "Frame Kept { }\n";
    ID3DXFileEnumObject* enumObject = nullptr;
    ASSERT_EQ(Open(file, text, &enumObject), S_OK);
    // The source text is overwritten after the open, yet the name Kept is still read, so the open
    // worked from its own copy.
    std::fill(text.begin(), text.end(), 'x');
    ID3DXFileData* data = nullptr;
    ASSERT_EQ(enumObject->GetChild(0, &data), S_OK);
    EXPECT_EQ(NameOf(data), "Kept");
    data->Release();
    enumObject->Release();

    // A path that does not exist fails and leaves the output null.
    EXPECT_EQ(file->CreateEnumObject("no such file.x", D3DXF_FILELOAD_FROMFILE, &enumObject), E_FAIL);
    EXPECT_EQ(enumObject, nullptr);
    // An empty file of objects is fine and has no children.
    ASSERT_EQ(Open(file, kHeader, &enumObject), S_OK);
    // The count is preset to 5, so a GetChildren that wrote nothing would show up.
    SIZE_T count = 5;
    enumObject->GetChildren(&count);
    EXPECT_EQ(count, 0u);
    // Both Release calls returning 0 show that no other references to the objects remain.
    EXPECT_EQ(enumObject->Release(), 0u);
    EXPECT_EQ(file->Release(), 0u);
}

TEST(XFileReadTest, ARegisteredTemplateKeepsItsFirstLayout)
{
    ID3DXFile* file = FileWithStandardTemplates();
    // Registering the block again is accepted.
    EXPECT_EQ(file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES), S_OK);
    // A file that redefines FrameTransformMatrix with its GUID cannot change the 64-byte layout.
    const std::string text = std::string(kHeader)
        + "template FrameTransformMatrix { <F6F23F41-7686-11CF-8F52-0040333594A3> DWORD one; }\n"
          "FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
    ID3DXFileEnumObject* enumObject = nullptr;
    ASSERT_EQ(Open(file, text, &enumObject), S_OK) << platform::d3dx9::LastXFileMessage();
    ID3DXFileData* data = nullptr;
    ASSERT_EQ(enumObject->GetChild(0, &data), S_OK);
    // 64 bytes is the sixteen four-byte floats of the first registered layout. The redefinition
    // with one DWORD would have given 4 bytes.
    EXPECT_EQ(LockBytes(data).size(), 64u);
    data->Release();
    enumObject->Release();
    // A template block with a data object is refused.
    const std::string withData = std::string(kHeader) + "Frame { }\n";
    // Only template definitions are accepted by RegisterTemplates; a block holding a data object
    // fails.
    EXPECT_EQ(file->RegisterTemplates(withData.data(), withData.size()), E_FAIL);
    file->Release();
}

// line is the line the message must name. says may list several accepted texts, separated by '|'.
struct MalformedCase {
    const char* name;
    std::string text; // the whole file
    int line;
    const char* says;
};

std::string DeepFrames(int depth)
{
    std::string text = kHeader;
    for (int i = 0; i < depth; ++i)
        text += "Frame {\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    return text;
}

// Forty templates, each of two members of the one before, the first holding no value: an array of
// the last is a vast amount of nothing to read, which the reading budget must end quickly (and
// asking whether such an element holds a value must not walk all 2^40 members).
std::string DoublingTemplates()
{
    // T0 holds an empty DWORD array, so every doubled template above it is also empty.
    std::string text
        = std::string(kHeader) + "template T0 { <00000000-0000-0000-0000-000000000000> array DWORD x[0]; }\n";
    for (int i = 1; i < 40; ++i) {
        char guid[40];
        // %012d pads i to twelve digits to fill the last GUID group, so each template gets its own
        // GUID.
        std::snprintf(guid, sizeof(guid), "00000000-0000-0000-0000-%012d", i);
        text += "template T" + std::to_string(i) + " { <" + guid + "> T" + std::to_string(i - 1) + " a; T"
            + std::to_string(i - 1) + " b; }\n";
    }
    return text
        + "template Many { <10000000-0000-0000-0000-000000000000> DWORD n; array T39 e[n]; }\nMany { 100000; "
          "}\n";
}

TEST(XFileReadTest, MalformedFilesAreRefusedNamingTheirLine)
{
    const std::string h = kHeader;
    const std::string sized
        = "template Sized { <11111111-2222-3333-4444-555555555555> DWORD n; array DWORD v[n]; }\n";
    const MalformedCase cases[] = {
        {"no header", "Frame { }", 1, "not an X file"},
        {"binary form", "xof 0303bin 0032 ....", 1, "binary"},
        {"compressed form", "xof 0303tzip0032 ....", 1, "compressed"},
        {"64-bit floats", "xof 0303txt 0064\n", 1, "float size"},
        {"unknown version", "xof 0201txt 0032\n", 1, "version"},
        {"unknown template", h + "\nFrame {\n Fram { }\n}\n", 4, "unknown template 'Fram'"},
        {"object not closed", h + "Frame A {\n Frame B {\n }\n", 2, "not closed"},
        {"too few values", h + "\n\nFrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0;; }\n", 4,
            "expected a number"},
        {"too many values", h + "FrameTransformMatrix {\n 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1,\n 7; }\n", 4,
            "more data than template"},
        {"string for a number", h + "Vector {\n \"one\"; 2; 3; }\n", 3, "expected a number"},
        {"float for an integer", h + sized + "Sized {\n 1.5; }\n", 4, "expected an integer"},
        {"count beyond the file", h + sized + "Sized {\n 4000000000; 1; }\n", 4, "more elements"},
        {"negative count", h + sized + "Sized {\n -1; }\n", 4, "does not fit|more elements"},
        {"WORD out of range", h + "Boolean {\n 70000; }\n", 3, "does not fit"},
        {"FLOAT out of range", h + "Vector { 0;\n -3.5e38; 0; }\n", 3, "out of the float range"},
        {"signed count written unsigned",
            h
                + "template S { <11111111-2222-3333-4444-555555555555> SWORD n; array Header h[n]; }\nS {\n "
                  "65535; }\n",
            4, "negative size"},
        {"size member unknown",
            h + "template T { <11111111-2222-3333-4444-555555555555>\n array DWORD v[count]; }\n", 3,
            "no earlier integer member"},
        {"member type unknown", h + "template T { <11111111-2222-3333-4444-555555555555>\n Vectr v; }\n", 3,
            "unknown member type"},
        {"template without GUID", h + "\ntemplate T { DWORD a; }\n", 3, "GUID"},
        {"malformed GUID", h + "template T {\n <1234-5678> DWORD a; }\n", 3, "malformed GUID"},
        {"string not closed", h + "TextureFilename {\n \"fish.tga; }\n", 3, "string not closed"},
        {"unexpected character", h + "Frame {\n @ }\n", 3, "unexpected character"},
        {"unknown reference", h + "Frame {\n\n { Missing } }\n", 4, "unknown object 'Missing'"},
        {"restricted child",
            h
                + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n"
                  " MeshMaterialList { 1; 1; 0;;\n  Frame { } } }\n",
            4, "does not take a 'Frame' child"},
        {"restricted reference",
            h
                + "Frame F { }\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n"
                  " MeshMaterialList { 1; 1; 0;;\n  {F} } }\n",
            5, "does not take a 'Frame' child"},
        {"closed template with a child", h + "Vector { 1; 2; 3;\n Frame { } }\n", 3, "does not take"},
        {"reference at the top level", h + "\n{ Frame }\n", 3, "expected a template or a data object"},
        {"nesting too deep", DeepFrames(70), 66, "nested too deeply"},
        {"empty elements without end", DoublingTemplates(), 43, "more data than the file can hold"},
        {"template inside an object",
            h + "Frame {\n template T { <11111111-2222-3333-4444-555555555555> } }\n", 3, "top level"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ID3DXFile* file = FileWithStandardTemplates();
        // The output is preset to a non-null value, so the check below shows that the failed open
        // cleared it.
        ID3DXFileEnumObject* enumObject = reinterpret_cast<ID3DXFileEnumObject*>(0x1);
        EXPECT_EQ(Open(file, c.text, &enumObject), E_FAIL);
        EXPECT_EQ(enumObject, nullptr);
        const std::string& message = platform::d3dx9::LastXFileMessage();
        // The message must name the source and line as "(memory)(N): " with the case's line
        // number.
        EXPECT_NE(message.find("(memory)(" + std::to_string(c.line) + "): "), std::string::npos) << message;
        bool says = false;
        std::string alternatives = c.says;
        // The expected text is split on '|' and any part may match, so "does not fit|more
        // elements" accepts either message. The loop stops after the last part, which has no bar
        // after it.
        for (size_t start = 0; start <= alternatives.size();) {
            const size_t bar = alternatives.find('|', start);
            const std::string part
                = alternatives.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            says = says || message.find(part) != std::string::npos;
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        EXPECT_TRUE(says) << message;
        // The file's count dropping to 0 shows that the failed open kept no reference to the file.
        EXPECT_EQ(file->Release(), 0u);
    }
}

} // namespace
} // namespace tmtest
