#pragma once
// The X file interfaces over a read document: the file object with its templates, the
// enumeration of a read file's top-level objects, and data objects. Each holds the document it
// reads from, so any of them keeps it alive.

#include "platform/d3dx9/xfile/XDocument.h"

#include <d3dx9xof.h>

#include <memory>
#include <string>

namespace platform::d3dx9 {

class XFile final : public ID3DXFile {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateEnumObject(
        LPCVOID source, D3DXF_FILELOADOPTIONS options, ID3DXFileEnumObject** enumObject) override;
    HRESULT STDMETHODCALLTYPE RegisterTemplates(LPCVOID data, SIZE_T size) override;

    const XTemplateSet& Templates() const { return m_templates; }

private:
    ~XFile() = default;

    ULONG m_refs = 1;
    XTemplateSet m_templates;
};

class XFileData final : public ID3DXFileData {
public:
    XFileData(std::shared_ptr<const XDocument> document, const XObject* object)
        : m_document(std::move(document)), m_object(object)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetName(LPSTR name, SIZE_T* size) override;
    HRESULT STDMETHODCALLTYPE GetType(GUID* type) override;
    HRESULT STDMETHODCALLTYPE Lock(SIZE_T* size, LPCVOID* data) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;
    BOOL STDMETHODCALLTYPE IsReference() override { return m_object->isReference ? TRUE : FALSE; }
    HRESULT STDMETHODCALLTYPE GetChildren(SIZE_T* count) override;
    HRESULT STDMETHODCALLTYPE GetChild(SIZE_T index, ID3DXFileData** child) override;

    // The object read (for the layer's own loaders).
    const XObject& Object() const { return *m_object; }
    const std::shared_ptr<const XDocument>& Document() const { return m_document; }

private:
    ~XFileData() = default;

    ULONG m_refs = 1;
    ULONG m_locks = 0;
    std::shared_ptr<const XDocument> m_document;
    const XObject* m_object;
};

// Reads an X file from memory with the given templates; on failure the message goes to standard
// error (and to LastXFileMessage) and E_FAIL comes back.
HRESULT ReadXDocument(const char* data, size_t size, const std::string& source, const XTemplateSet& templates,
    std::shared_ptr<const XDocument>* document);
// Reads a whole file of the layer's file system into bytes; false with a message when it cannot.
bool ReadXFileBytes(const char* path, std::string* bytes, std::string* message);

// The message of the last X file or X mesh that could not be read ("" when none failed yet).
const std::string& LastXFileMessage();
// Records a failure message: standard error and LastXFileMessage.
void ReportXFileFailure(const std::string& message);

} // namespace platform::d3dx9
