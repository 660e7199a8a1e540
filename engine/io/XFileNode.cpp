/*
 * Wraps one data object, fetching its GUID and name on first request and caching them. Its
 * children are handed out one by one as new nodes, each owning its child object.
 */
#include "engine/io/XFileNode.h"

#include <cstring>
#include <vector>

XFileNode::XFileNode(ID3DXFileData* data) : m_data(data) { }

XFileNode::~XFileNode()
{
    if (m_data)
        m_data->Release();
}

bool XFileNode::IsReference()
{
    return m_data && m_data->IsReference() == 1;
}

const GUID* XFileNode::GetType()
{
    if (!m_type) {
        m_type = std::make_unique<GUID>();
        std::memset(m_type.get(), 0, sizeof(GUID));
        // A failed fetch is zeroed again, so callers get an all-zero GUID rather than whatever was
        // left in it.
        if (!m_data || FAILED(m_data->GetType(m_type.get())))
            std::memset(m_type.get(), 0, sizeof(GUID));
    }
    return m_type.get();
}

HRESULT XFileNode::Lock(SIZE_T* size, LPCVOID* data)
{
    return m_data ? m_data->Lock(size, data) : E_FAIL;
}

HRESULT XFileNode::Unlock()
{
    return m_data ? m_data->Unlock() : E_FAIL;
}

const char* XFileNode::GetName()
{
    if (!m_nameFetched) {
        // This is set before fetching, so a name that cannot be read is not asked for again.
        m_nameFetched = true;
        SIZE_T size = 0;
        if (m_data && SUCCEEDED(m_data->GetName(nullptr, &size)) && size > 0) {
            // The first GetName call gave the size, and the extra zeroed byte keeps the buffer
            // NUL-terminated.
            std::vector<char> buffer(size + 1, '\0');
            if (SUCCEEDED(m_data->GetName(buffer.data(), &size)))
                m_name = std::make_unique<std::string>(buffer.data());
        }
    }
    return m_name ? m_name->c_str() : nullptr;
}

const std::string& XFileNode::GetNameString()
{
    if (!m_nameString) {
        const char* name = GetName();
        m_nameString = std::make_unique<std::string>(name ? name : "");
    }
    return *m_nameString;
}

RefPtr<XFileNode> XFileNode::NextChild()
{
    // The cursor advances before the fetch, so the starting -1 yields child 0 first.
    ++m_childCursor;
    ID3DXFileData* child = nullptr;
    if (!m_data || m_childCursor < 0 || FAILED(m_data->GetChild(static_cast<SIZE_T>(m_childCursor), &child))
        || !child)
        return RefPtr<XFileNode>();
    return RefPtr<XFileNode>(new XFileNode(child));
}
