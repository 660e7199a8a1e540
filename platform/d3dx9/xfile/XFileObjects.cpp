/*
 * Implements the X file COM objects: XFile reads bytes from a path or a memory block, parses them
 * with ReadXFile against its registered templates, and hands back an XFileEnum over the resulting
 * document. The enumerator and every XFileData made from it hold a shared_ptr to that one
 * document, so the XObject pointers they carry stay valid while any of them lives. Failures go
 * through ReportXFileFailure, which keeps the last message and prints it to standard error. Each
 * object's reference count starts at 1, so a new object reaches its caller already counted.
 */
#include "platform/d3dx9/xfile/XFileObjects.h"

#include "platform/win32/HostPath.h"
#include "platform/win32/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

const IID IID_ID3DXFile = {0x7a1c3f10, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x10}};
const IID IID_ID3DXFileEnumObject
    = {0x7a1c3f11, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x11}};
const IID IID_ID3DXFileData = {0x7a1c3f12, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x12}};

namespace platform::d3dx9 {
namespace {

// No X file of the program comes near this; a larger one is refused unread.
constexpr size_t kMaxFileBytes = 64 << 20;

// A function-local static is built on first use, so the message can be read or set before any
// other static of the program is initialized.
std::string& LastMessage()
{
    static std::string message;
    return message;
}

// Lists the top-level objects of one read document; it exists only inside this file and reaches
// callers through CreateEnumObject.
class XFileEnum final : public ID3DXFileEnumObject {
public:
    explicit XFileEnum(std::shared_ptr<const XDocument> document) : m_document(std::move(document)) { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ID3DXFileEnumObject) {
            AddRef();
            *object = static_cast<ID3DXFileEnumObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetChildren(SIZE_T* count) override
    {
        if (!count)
            return E_POINTER;
        *count = m_document->topLevel.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChild(SIZE_T index, ID3DXFileData** child) override
    {
        if (!child)
            return E_POINTER;
        *child = nullptr;
        if (index >= m_document->topLevel.size())
            return E_FAIL;
        *child = new XFileData(m_document, m_document->topLevel[index]);
        return S_OK;
    }

private:
    ~XFileEnum() = default;

    // Starts at 1 for the creator's reference, which is handed to the caller without an AddRef.
    ULONG m_refs = 1;
    std::shared_ptr<const XDocument> m_document;
};

} // namespace

const std::string& LastXFileMessage()
{
    return LastMessage();
}

void ReportXFileFailure(const std::string& message)
{
    LastMessage() = message;
    std::fprintf(stderr, "D3DX X file: %s\n", message.c_str());
}

HRESULT ReadXDocument(const char* data, size_t size, const std::string& source, const XTemplateSet& templates,
    std::shared_ptr<const XDocument>* document)
{
    auto read = std::make_shared<XDocument>();
    std::string message;
    // Data objects are allowed here. On failure *document is left as it was.
    if (!ReadXFile(data, size, source, templates, false, read.get(), &message)) {
        ReportXFileFailure(message);
        return E_FAIL;
    }
    *document = std::move(read);
    return S_OK;
}

bool ReadXFileBytes(const char* path, std::string* bytes, std::string* message)
{
    // The wording comes from errno: EFBIG reads as too large, and any other failure reads as
    // cannot open.
    if (!platform::ReadRegularFile(platform::HostPath(path), kMaxFileBytes, bytes)) {
        *message = std::string(path)
            + (errno == EFBIG ? ": cannot read the file (too large)" : ": cannot open the file");
        return false;
    }
    return true;
}

HRESULT XFile::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXFile) {
        AddRef();
        *object = static_cast<ID3DXFile*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG XFile::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT XFile::CreateEnumObject(
    LPCVOID source, D3DXF_FILELOADOPTIONS options, ID3DXFileEnumObject** enumObject)
{
    if (!enumObject)
        return E_POINTER;
    *enumObject = nullptr;
    if (!source)
        return E_INVALIDARG;
    std::shared_ptr<const XDocument> document;
    HRESULT hr = E_FAIL;
    // Only these two exact option values are accepted; any other value, including combined flags,
    // gives E_INVALIDARG.
    if (options == D3DXF_FILELOAD_FROMFILE) {
        const char* path = static_cast<const char*>(source);
        std::string bytes;
        std::string message;
        if (!ReadXFileBytes(path, &bytes, &message)) {
            ReportXFileFailure(message);
            return E_FAIL;
        }
        // The path also serves as the source name in parse messages.
        hr = ReadXDocument(bytes.data(), bytes.size(), path, m_templates, &document);
    } else if (options == D3DXF_FILELOAD_FROMMEMORY) {
        const auto* memory = static_cast<const D3DXF_FILELOADMEMORY*>(source);
        // A null block with dSize 0 is accepted and parsed as empty input.
        if (!memory->lpMemory && memory->dSize > 0)
            return E_INVALIDARG;
        hr = ReadXDocument(
            static_cast<const char*>(memory->lpMemory), memory->dSize, "(memory)", m_templates, &document);
    } else {
        return E_INVALIDARG;
    }
    if (FAILED(hr))
        return hr;
    *enumObject = new XFileEnum(std::move(document));
    return S_OK;
}

HRESULT XFile::RegisterTemplates(LPCVOID data, SIZE_T size)
{
    if (!data)
        return E_INVALIDARG;
    XDocument document;
    std::string message;
    // Templates only: a data object in the block makes the read fail.
    if (!ReadXFile(
            static_cast<const char*>(data), size, "(templates)", m_templates, true, &document, &message)) {
        ReportXFileFailure(message);
        return E_FAIL;
    }
    // The set is replaced whole. The document's set began as a copy of m_templates with the new
    // templates added, so earlier registrations remain and the first definition of a name or GUID
    // wins. On failure m_templates is unchanged.
    m_templates = document.templates;
    return S_OK;
}

HRESULT XFileData::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXFileData) {
        AddRef();
        *object = static_cast<ID3DXFileData*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG XFileData::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT XFileData::GetName(LPSTR name, SIZE_T* size)
{
    if (!size)
        return E_POINTER;
    const XObject& object = *m_object;
    // An unnamed object and one with an empty name both report size 0 and, if a buffer with room
    // is given, an empty string.
    if (!object.hasName || object.name.empty()) {
        if (name && *size > 0)
            name[0] = '\0';
        *size = 0;
        return S_OK;
    }
    // The size includes the terminator: "Frame1" needs 7, so a buffer of 6 gives E_FAIL and
    // nothing is written. With a null name the call only reports the size.
    const SIZE_T needed = object.name.size() + 1;
    if (name) {
        if (*size < needed)
            return E_FAIL;
        std::memcpy(name, object.name.c_str(), needed);
    }
    *size = needed;
    return S_OK;
}

HRESULT XFileData::GetType(GUID* type)
{
    if (!type)
        return E_POINTER;
    *type = m_object->type->guid;
    return S_OK;
}

HRESULT XFileData::Lock(SIZE_T* size, LPCVOID* data)
{
    if (!size || !data)
        return E_POINTER;
    // A reference locks the data of the object it names.
    const XObject& object = m_object->Resolved();
    *size = object.data.size();
    *data = object.data.empty() ? nullptr : object.data.data();
    // Lock only counts here; Unlock fails once every Lock has been matched.
    ++m_locks;
    return S_OK;
}

HRESULT XFileData::Unlock()
{
    if (m_locks == 0)
        return E_FAIL;
    --m_locks;
    return S_OK;
}

HRESULT XFileData::GetChildren(SIZE_T* count)
{
    if (!count)
        return E_POINTER;
    *count = m_object->isReference ? 0 : m_object->children.size();
    return S_OK;
}

HRESULT XFileData::GetChild(SIZE_T index, ID3DXFileData** child)
{
    if (!child)
        return E_POINTER;
    *child = nullptr;
    if (m_object->isReference || index >= m_object->children.size())
        return E_FAIL;
    *child = new XFileData(m_document, m_object->children[index]);
    return S_OK;
}

} // namespace platform::d3dx9

HRESULT WINAPI D3DXFileCreate(ID3DXFile** file)
{
    if (!file)
        return E_POINTER;
    *file = new platform::d3dx9::XFile;
    return S_OK;
}
