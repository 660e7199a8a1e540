/*
 * Keeps byte copies of mesh vertex buffers in a reusable pool and writes them back on demand. Take
 * copies a buffer into the next free slot. It commits that slot only when the bytes differ from
 * the copy the mesh is recorded as holding, or when the mesh holds none. Hold writes a committed
 * copy back, and Forget frees every slot at once.
 */
#include "engine/render/VertexSnapshots.h"

#include <cstring>

size_t VertexSnapshots::Take(ID3DXMesh* mesh)
{
    if (!mesh)
        return kNone;
    const size_t size = static_cast<size_t>(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex();
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)) || !data)
        return kNone;
    // Slot m_count is scratch until it is committed. When the bytes match, the next Take
    // overwrites it.
    if (m_copies.size() <= m_count)
        m_copies.resize(m_count + 1);
    std::vector<unsigned char>& copy = m_copies[m_count];
    copy.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    mesh->UnlockVertexBuffer();
    size_t& held = m_held.try_emplace(mesh, kNone).first->second;
    // Vertices as the mesh held them last (a species without moving parts) share that copy.
    if (held == kNone || m_copies[held] != copy)
        held = m_count++;
    return held;
}

void VertexSnapshots::Hold(ID3DXMesh* mesh, size_t index)
{
    size_t& held = m_held[mesh];
    // kNone, or any index not committed since Forget, leaves the mesh alone.
    if (held == index || index >= m_count)
        return;
    const std::vector<unsigned char>& copy = m_copies[index];
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(0, &data)) || !data)
        return;
    const size_t size = static_cast<size_t>(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex();
    if (copy.size() == size)
        std::memcpy(data, copy.data(), size);
    mesh->UnlockVertexBuffer();
    held = index;
}

std::vector<std::pair<ID3DXMesh*, size_t>> VertexSnapshots::TakeAll()
{
    std::vector<ID3DXMesh*> meshes;
    for (const auto& held : m_held)
        meshes.push_back(held.first);
    std::vector<std::pair<ID3DXMesh*, size_t>> found;
    for (ID3DXMesh* mesh : meshes)
        found.emplace_back(mesh, Take(mesh));
    return found;
}

void VertexSnapshots::Forget()
{
    // The inner vectors keep their capacity, so the next batch reuses it.
    m_held.clear();
    m_count = 0;
}
