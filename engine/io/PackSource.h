#pragma once
// A fish model in a model package: a resource pack holding the model ("<stem>.x") and its
// companion entries and textures. Every fish of a group is set up from one source, and each set-up
// asks for the same entries: an entry is read (and inflated) once per source and kept while the
// source lives; one that fails to read is not tried again.

#include "engine/io/DataBlock.h"
#include "engine/io/DataSource.h"
#include "engine/io/ResourcePack.h"

#include <map>
#include <memory>
#include <string>

class PackTextureLoader;

class PackSource : public DataSource {
public:
    // Opens the pack at path (file mode; the extension becomes "kmf"), binds it and takes path as
    // its name. A pack that does not open leaves the source empty: no name, no loader, and every
    // operation fails.
    explicit PackSource(const char* path);
    ~PackSource() override;

    // Reads from pack (not owned here) with a texture loader over it; the name becomes the pack
    // header's name with the extension "kmf".
    void Bind(ResourcePack* pack);

    const char* GetName() const override { return m_name.c_str(); }
    // The entry stem + ".x" as one mesh in system memory.
    HRESULT LoadMesh(IDirect3DDevice9* device, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
        DWORD* materialCount, ID3DXMesh** mesh) override;
    // Opens the entry stem + ".X" (the same entry: names match without case) from memory; no
    // templates are registered here.
    HRESULT OpenXFile(XFileReader& reader) override;
    TextureLoader* GetTextureLoader() override;
    void Accept(DataSourceVisitor& visitor) override;

    // Entries that the X reader reads: it takes no larger text.
    static constexpr uint32_t kMaxXEntryBytes = 64u << 20;

    // Copies the bytes of the named entry into block (freeing what it held); false without a pack,
    // without the entry, or when it would hold more than maxSize bytes.
    bool ReadEntry(const char* name, DataBlock& block, uint32_t maxSize);

    // The opened pack, or null when opening failed.
    ResourcePack* Pack() const { return m_bound; }

private:
    // The entry as read the first time; null when it is missing or did not read.
    const DataBlock* ReadKept(const std::string& name, uint32_t maxSize);

    std::unique_ptr<ResourcePack> m_pack;
    ResourcePack* m_bound = nullptr;
    std::unique_ptr<PackTextureLoader> m_loader;
    std::map<int, DataBlockPtr> m_entries; // by entry index
    std::string m_name;
};
