#pragma once
// Reads one X file (from disk or from memory) into its top-level data objects, handed out in
// file order as shared XFileNodes. Construct, register templates, open, walk, destroy: a reader is
// opened once.

#include "engine/io/XFileNode.h"
#include "engine/math/RefPtr.h"

#include <d3dx9xof.h>

#include <vector>

class XFileReader {
public:
    XFileReader();
    virtual ~XFileReader();
    XFileReader(const XFileReader&) = delete;
    XFileReader& operator=(const XFileReader&) = delete;

    // ID3DXFile::RegisterTemplates; E_FAIL without a file object.
    HRESULT RegisterTemplates(const void* data, SIZE_T size);
    // source is a file name (D3DXF_FILELOAD_FROMFILE) or a D3DXF_FILELOADMEMORY
    // (D3DXF_FILELOAD_FROMMEMORY). S_OK, or E_FAIL with no nodes.
    HRESULT Open(LPCVOID source, D3DXF_FILELOADOPTIONS loadOption);
    // The next top-level node (its child cursor reset), or an empty pointer after the last one.
    RefPtr<XFileNode> Next();

private:
    ID3DXFile* m_file = nullptr;
    ID3DXFileEnumObject* m_enum = nullptr;
    std::vector<RefPtr<XFileNode>> m_nodes;
    int32_t m_cursor = 0;
};
