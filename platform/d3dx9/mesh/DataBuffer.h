/*
 * A reference-counted ID3DXBuffer over a zero-filled byte vector, together with MakeBuffer, which
 * allocates one and copies an array of values into it. A new buffer starts with one reference that
 * belongs to the creator, and the Release of the last reference deletes it. The private destructor
 * keeps the buffer off the stack and stops direct delete. Bytes gives writable access for filling
 * after construction.
 */
#pragma once
// ID3DXBuffer holding bytes that D3DX hands out: adjacency, materials, bone combinations, remaps.

#include <d3dx9effect.h>

#include <cstring>
#include <vector>

namespace platform::d3dx9 {

class DataBuffer final : public ID3DXBuffer {
public:
    // size zeroed bytes.
    explicit DataBuffer(size_t size) : m_bytes(size, 0) { }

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
    LPVOID STDMETHODCALLTYPE GetBufferPointer() override
    {
        // A buffer of size 0 reports a null pointer together with a size of 0.
        return m_bytes.empty() ? nullptr : m_bytes.data();
    }
    DWORD STDMETHODCALLTYPE GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

    BYTE* Bytes() { return m_bytes.data(); }

private:
    ~DataBuffer() override = default;

    ULONG m_refs = 1;
    std::vector<BYTE> m_bytes;
};

// A buffer holding a copy of count values.
template <class T>
ID3DXBuffer* MakeBuffer(const T* values, size_t count)
{
    DataBuffer* buffer = new DataBuffer(count * sizeof(T));
    if (count > 0)
        std::memcpy(buffer->Bytes(), values, count * sizeof(T));
    return buffer;
}

} // namespace platform::d3dx9
