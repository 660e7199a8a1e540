#pragma once
// One data object of an X file: its name, template GUID, packed data and children. A node owns
// its data object and stays valid after the reader that made it is gone.

#include "engine/math/RefPtr.h"

#include <d3dx9xof.h>

#include <memory>
#include <string>

class XFileNode {
public:
    // Takes over the caller's reference to data; the child cursor starts before the first child.
    explicit XFileNode(ID3DXFileData* data);
    ~XFileNode();
    XFileNode(const XFileNode&) = delete;
    XFileNode& operator=(const XFileNode&) = delete;

    // True for a {Name} reference.
    bool IsReference();
    // The template GUID, fetched once; all zero when it cannot be read.
    const GUID* GetType();
    HRESULT Lock(SIZE_T* size, LPCVOID* data);
    HRESULT Unlock();
    // The name, fetched once; null for a nameless object or a name that cannot be read.
    const char* GetName();
    // The name as a string, made once; empty for a nameless object.
    const std::string& GetNameString();
    // The next child as a new node with its own cursor, or an empty pointer after the last one.
    // The cursor advances on every call, also past the end.
    RefPtr<XFileNode> NextChild();

    // The data object itself (no reference added), for the D3DX loaders that read it.
    ID3DXFileData* Data() const { return m_data; }
    // Back to before the first child (the reader does this when it hands the node out).
    void ResetChildCursor() { m_childCursor = -1; }

private:
    ID3DXFileData* m_data;
    std::unique_ptr<std::string> m_name; // fetched on first request
    bool m_nameFetched = false;
    std::unique_ptr<std::string> m_nameString;
    std::unique_ptr<GUID> m_type;
    int32_t m_childCursor = -1;
};
