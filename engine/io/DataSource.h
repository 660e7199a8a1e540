#pragma once
// A readable fish model: a loose X file (FileSource) or a whole model package, a resource pack
// holding the model's entries (PackSource). The scene asks a source for its name, its mesh, an X
// file enumeration of it and the loader for its textures, and visits it when it must read the
// companion files.

#include <d3dx9.h>

class DataSourceVisitor;
class TextureLoader;
class XFileReader;

class DataSource {
public:
    DataSource() = default;
    virtual ~DataSource() = default;
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // The source's name (never null).
    virtual const char* GetName() const = 0;
    // The model's whole mesh with its adjacency and materials (D3DXMATERIALs); the outputs are the
    // caller's. A failure leaves them null and returns the loader's code.
    virtual HRESULT LoadMesh(IDirect3DDevice9* device, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
        DWORD* materialCount, ID3DXMesh** mesh)
        = 0;
    // Opens the model in reader as an enumeration of its top-level objects.
    virtual HRESULT OpenXFile(XFileReader& reader) = 0;
    // The loader of the textures the model names, or null when the source has none.
    virtual TextureLoader* GetTextureLoader() = 0;
    // Calls the visitor's operation for the concrete kind.
    virtual void Accept(DataSourceVisitor& visitor) = 0;
};

class PackSource;
class FileSource;

class DataSourceVisitor {
public:
    virtual void Visit(PackSource& source) = 0;
    virtual void Visit(FileSource& source) = 0;

protected:
    ~DataSourceVisitor() = default;
};
