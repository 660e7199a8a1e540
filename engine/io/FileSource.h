#pragma once
// A fish model in a loose X file, its textures beside it on disk.

#include "engine/io/DataSource.h"

#include <string>

class FileSource : public DataSource {
public:
    explicit FileSource(const char* fileName);

    const char* GetName() const override { return m_fileName.c_str(); }
    // The whole file as one mesh (index and vertex buffers in system memory, the vertex buffer
    // dynamic), given normals when it has none.
    HRESULT LoadMesh(IDirect3DDevice9* device, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
        DWORD* materialCount, ID3DXMesh** mesh) override;
    // Registers the standard templates and opens the file.
    HRESULT OpenXFile(XFileReader& reader) override;
    // The shared disk loader.
    TextureLoader* GetTextureLoader() override;
    void Accept(DataSourceVisitor& visitor) override;

private:
    std::string m_fileName;
};
