/*
 * Serves a model stored as a loose X file on disk. LoadMesh loads the file into a system-memory
 * mesh and gives it normals. OpenXFile registers the standard templates and opens the same file
 * through the caller's reader. Textures come from one loader shared by every FileSource.
 */
#include "engine/io/FileSource.h"

#include "engine/io/EnsureMeshNormals.h"
#include "engine/io/StandardXTemplates.h"
#include "engine/io/XFileReader.h"
#include "engine/render/TextureLoader.h"

// A null name becomes an empty string, because std::string cannot be built from null.
FileSource::FileSource(const char* fileName) : m_fileName(fileName ? fileName : "") { }

HRESULT FileSource::LoadMesh(IDirect3DDevice9* device, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
    DWORD* materialCount, ID3DXMesh** mesh)
{
    // The effect instances are not handed back to the caller, so they are released at once.
    ID3DXBuffer* effects = nullptr;
    const HRESULT hr = D3DXLoadMeshFromXA(m_fileName.c_str(),
        D3DXMESH_IB_SYSTEMMEM | D3DXMESH_VB_SYSTEMMEM | D3DXMESH_VB_DYNAMIC, device, adjacency, materials,
        &effects, materialCount, mesh);
    if (effects)
        effects->Release();
    if (FAILED(hr))
        return hr;
    const HRESULT normals = EnsureMeshNormals(device, *mesh);
    if (FAILED(normals)) {
        // Nothing half made goes back: the caller gets the failure and no buffers to release.
        (*mesh)->Release();
        *mesh = nullptr;
        if (adjacency && *adjacency) {
            (*adjacency)->Release();
            *adjacency = nullptr;
        }
        if (materials && *materials) {
            (*materials)->Release();
            *materials = nullptr;
        }
        return normals;
    }
    return hr;
}

HRESULT FileSource::OpenXFile(XFileReader& reader)
{
    // Registration comes first, and a failure returns before the file is opened.
    if (HRESULT hr = reader.RegisterTemplates(StandardXTemplates::Data(), StandardXTemplates::Size());
        FAILED(hr))
        return hr;
    return reader.Open(m_fileName.c_str(), D3DXF_FILELOAD_FROMFILE);
}

TextureLoader* FileSource::GetTextureLoader()
{
    static TextureLoader loader;
    return &loader;
}

void FileSource::Accept(DataSourceVisitor& visitor)
{
    visitor.Visit(*this);
}
