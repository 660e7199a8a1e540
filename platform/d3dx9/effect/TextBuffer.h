/*
 * A reference-counted ID3DXBuffer owning a NUL-terminated copy of a string. The count starts at
 * one for the creator, and the private destructor leaves Release, at zero, as the only way to
 * delete it.
 */
#pragma once
// ID3DXBuffer holding a copy of some bytes (the messages of a failed effect load, with their NUL).

#include <d3dx9effect.h>

#include <string>
#include <vector>

namespace platform::d3dx9 {

class TextBuffer final : public ID3DXBuffer {
public:
    explicit TextBuffer(const std::string& text) : m_bytes(text.begin(), text.end())
    {
        // The terminator is stored and counted, so GetBufferSize for "abc" is 4 and the pointer
        // reads as a C string.
        m_bytes.push_back('\0');
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ID3DXBuffer) {
            AddRef();
            *object = static_cast<ID3DXBuffer*>(this);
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
    // Points into the vector, valid while the buffer lives.
    LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return m_bytes.data(); }
    DWORD STDMETHODCALLTYPE GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    ~TextBuffer() override = default;

    ULONG m_refs = 1;
    std::vector<char> m_bytes;
};

} // namespace platform::d3dx9
