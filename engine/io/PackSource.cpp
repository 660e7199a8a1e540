/*
 * The constructor opens a pack that the source owns and binds to it; Bind can also point the
 * source at a pack it does not own. Every read goes through ReadKept, which caches each entry's
 * block in m_entries by pack index. LoadMesh, OpenXFile and ReadEntry therefore serve repeated
 * requests from memory.
 */
#include "engine/io/PackSource.h"

#include "engine/io/PathStrings.h"
#include "engine/io/XFileReader.h"
#include "engine/render/TextureLoader.h"

#include <cstring>

PackSource::PackSource(const char* path)
{
    auto pack = std::make_unique<ResourcePack>();
    // The pack is kept only when it opens; otherwise m_pack, m_bound and the name stay empty.
    if (!path || !pack->Open(path, 2))
        return;
    m_pack = std::move(pack);
    Bind(m_pack.get());
    // This is set after Bind, so the path replaces the header name that Bind chose.
    m_name = path;
}

PackSource::~PackSource() = default;

void PackSource::Bind(ResourcePack* pack)
{
    m_bound = pack;
    m_entries.clear();
    m_loader = std::make_unique<PackTextureLoader>(pack);
    m_name = pack ? pack->HeaderName() : std::string();
    ReplaceExtension(m_name, "kmf");
}

const DataBlock* PackSource::ReadKept(const std::string& name, uint32_t maxSize)
{
    // An index of 0 is treated as absent, and so is a missing pack.
    const int index = m_bound ? m_bound->FindEntry(name.c_str()) : 0;
    if (!index)
        return nullptr;
    auto kept = m_entries.find(index);
    if (kept == m_entries.end()) {
        DataBlockPtr entry;
        // A failed read still stores an empty entry under its index, so later requests return null
        // without reading again. maxSize only applies on that first read.
        if (m_bound->ReadEntry(name.c_str(), maxSize))
            entry = m_bound->ReleaseEntry(false);
        kept = m_entries.emplace(index, std::move(entry)).first;
    }
    return kept->second.get();
}

HRESULT PackSource::LoadMesh(IDirect3DDevice9* device, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
    DWORD* materialCount, ID3DXMesh** mesh)
{
    const DataBlock* entry = ReadKept(GetStem(m_name.c_str()) + ".x", kMaxXEntryBytes);
    if (!entry) {
        if (adjacency)
            *adjacency = nullptr;
        if (materials)
            *materials = nullptr;
        if (materialCount)
            *materialCount = 0;
        if (mesh)
            *mesh = nullptr;
        return E_FAIL;
    }
    // The block stays in m_entries, so its memory outlives the load.
    return D3DXLoadMeshFromXInMemory(entry->data, static_cast<DWORD>(entry->size), D3DXMESH_SYSTEMMEM, device,
        adjacency, materials, nullptr, materialCount, mesh);
}

HRESULT PackSource::OpenXFile(XFileReader& reader)
{
    const DataBlock* entry = ReadKept(GetStem(m_name.c_str()) + ".X", kMaxXEntryBytes);
    if (!entry)
        return E_FAIL;
    D3DXF_FILELOADMEMORY memory = {entry->data, static_cast<SIZE_T>(entry->size)};
    return reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY);
}

TextureLoader* PackSource::GetTextureLoader()
{
    return m_loader.get();
}

void PackSource::Accept(DataSourceVisitor& visitor)
{
    visitor.Visit(*this);
}

bool PackSource::ReadEntry(const char* name, DataBlock& block, uint32_t maxSize)
{
    const DataBlock* entry = name ? ReadKept(name, maxSize) : nullptr;
    if (!entry || static_cast<uint32_t>(entry->size) > maxSize)
        return false;
    DataBlockPtr copy = DataBlock::Allocate(entry->size);
    if (!copy)
        return false;
    if (entry->size > 0)
        std::memcpy(copy->data, entry->data, static_cast<size_t>(entry->size));
    // The swap hands block's old contents to copy, which frees them when it is destroyed.
    std::swap(block.data, copy->data);
    std::swap(block.size, copy->size);
    return true;
}
