// X files in their text form, read through the file interfaces as the program reads models: the
// standard templates registered, the input registered as a template block (which it may only be
// when it holds templates alone), then enumerated, every object walked with its name, type,
// locked data and children. The locked data must be exactly the values read; written back as
// text and read again with the same templates, the file must give the same objects.

#include "fuzz/support/XDocumentText.h"
#include "platform/d3dx9/xfile/XFileObjects.h"

#include <d3dx9xof.h>
#include <rmxftmpl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace platform::d3dx9;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "X file reader: %s\n", what.c_str());
    std::abort();
}

void Walk(ID3DXFileData* data, int depth)
{
    auto* object = dynamic_cast<XFileData*>(data);
    if (!object || depth > 64)
        Fail("a data object of another kind, or nested past the reader's limit");
    const XObject& read = object->Object().Resolved();

    SIZE_T nameSize = 0;
    if (FAILED(data->GetName(nullptr, &nameSize)))
        Fail("the name's size cannot be read");
    std::vector<char> name(nameSize + 1, 'x');
    if (nameSize > 0
        && (FAILED(data->GetName(name.data(), &nameSize)) || std::string(name.data()) != read.name))
        Fail("the name handed out is not the one read");
    GUID type;
    if (FAILED(data->GetType(&type)) || !(type == read.type->guid))
        Fail("the type handed out is not the object's");

    size_t expected = 0;
    for (XPrimitive value : read.values)
        expected += XPrimitiveSize(value);
    SIZE_T size = 0;
    LPCVOID bytes = nullptr;
    if (FAILED(data->Lock(&size, &bytes)) || size != expected || size != read.data.size()
        || (size > 0) != (bytes != nullptr))
        Fail("the locked data is not the values read");
    data->Unlock();
    if (SUCCEEDED(data->Unlock()))
        Fail("an unlock without its lock succeeds");

    SIZE_T children = 0;
    if (FAILED(data->GetChildren(&children)))
        Fail("the children cannot be counted");
    if (data->IsReference() && children != 0)
        Fail("a reference has children of its own");
    for (SIZE_T i = 0; i < children; ++i) {
        ID3DXFileData* child = nullptr;
        if (FAILED(data->GetChild(i, &child)) || !child)
            Fail("a counted child is missing");
        Walk(child, depth + 1);
        child->Release();
    }
    ID3DXFileData* past = nullptr;
    if (SUCCEEDED(data->GetChild(children, &past)) || past)
        Fail("a child past the last one");
}

void RoundTrip(const XDocument& document, size_t size)
{
    const std::string text = fuzzsupport::WriteXDocument(document, size);
    XDocument again;
    std::string message;
    if (!ReadXFile(text.data(), text.size(), "(written)", document.templates, false, &again, &message))
        Fail("what was read does not read again: " + message + "\n" + text);
    const std::string difference = fuzzsupport::CompareXDocuments(document, again);
    if (!difference.empty())
        Fail("read again, " + difference);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ID3DXFile* file = nullptr;
    if (FAILED(D3DXFileCreate(&file))
        || FAILED(file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES)))
        Fail("the standard templates do not register");
    file->RegisterTemplates(data, size);

    D3DXF_FILELOADMEMORY memory = {data, size};
    ID3DXFileEnumObject* objects = nullptr;
    if (SUCCEEDED(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &objects))) {
        SIZE_T count = 0;
        objects->GetChildren(&count);
        std::shared_ptr<const XDocument> document;
        for (SIZE_T i = 0; i < count; ++i) {
            ID3DXFileData* child = nullptr;
            if (FAILED(objects->GetChild(i, &child)))
                Fail("a counted top-level object is missing");
            Walk(child, 0);
            document = dynamic_cast<XFileData*>(child)->Document();
            child->Release();
        }
        objects->Release();
        if (document)
            RoundTrip(*document, size);
    }
    file->Release();
    return 0;
}
