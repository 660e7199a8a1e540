#pragma once
// A D3DX font that writes down what it is asked to draw: the text, where and in which colour.

#include <d3dx9.h>

#include <string>
#include <vector>

namespace tmtest {

class RecordingFont : public ID3DXFont {
public:
    struct Call {
        std::string text;
        RECT rect;
        DWORD format;
        D3DCOLOR colour;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    INT STDMETHODCALLTYPE DrawTextA(
        LPD3DXSPRITE, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) override
    {
        calls.push_back(
            {count < 0 ? std::string(text) : std::string(text, size_t(count)), *rect, format, colour});
        return 16;
    }
    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return S_OK; }

    std::vector<Call> calls;
};

} // namespace tmtest
