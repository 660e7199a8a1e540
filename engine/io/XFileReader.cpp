/*
 * Wraps a D3DX file object. Templates are registered on it, Open enumerates the top-level objects
 * into shared nodes, and Next hands them out in file order.
 */
#include "engine/io/XFileReader.h"

XFileReader::XFileReader()
{
    if (FAILED(D3DXFileCreate(&m_file)))
        m_file = nullptr;
}

XFileReader::~XFileReader()
{
    if (m_enum)
        m_enum->Release();
    if (m_file)
        m_file->Release();
}

HRESULT XFileReader::RegisterTemplates(const void* data, SIZE_T size)
{
    return m_file ? m_file->RegisterTemplates(data, size) : E_FAIL;
}

HRESULT XFileReader::Open(LPCVOID source, D3DXF_FILELOADOPTIONS loadOption)
{
    // The nodes are cleared before anything can fail, so a failed open leaves none from an earlier
    // one.
    m_nodes.clear();
    if (!m_file)
        return E_FAIL;
    if (m_enum) {
        m_enum->Release();
        m_enum = nullptr;
    }
    if (FAILED(m_file->CreateEnumObject(source, loadOption, &m_enum)) || !m_enum) {
        m_enum = nullptr;
        return E_FAIL;
    }
    SIZE_T count = 0;
    if (FAILED(m_enum->GetChildren(&count)))
        count = 0;
    for (SIZE_T i = 0; i < count; ++i) {
        ID3DXFileData* child = nullptr;
        // A child that cannot be fetched is skipped, and the rest keep their file order.
        if (FAILED(m_enum->GetChild(i, &child)) || !child)
            continue;
        m_nodes.push_back(RefPtr<XFileNode>(new XFileNode(child)));
    }
    return S_OK;
}

RefPtr<XFileNode> XFileReader::Next()
{
    if (m_cursor < 0 || static_cast<size_t>(m_cursor) >= m_nodes.size())
        return RefPtr<XFileNode>();
    RefPtr<XFileNode> node = m_nodes[static_cast<size_t>(m_cursor)];
    // The node is shared with m_nodes, so its child walk starts over each time it is handed out.
    node->ResetChildCursor();
    ++m_cursor;
    return node;
}
