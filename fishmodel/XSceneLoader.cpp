/*
 * Walks an X file's top-level objects once. Frames build the MeshFrame tree by recursion in
 * ReadFrame, AnimationSets and BinaryAnimationBlocks fill the set list, and Mesh objects become
 * nodes through MakeMesh. MakeMesh keys m_made on each object's locked data pointer, so a Mesh
 * referenced from several frames is made once. Load clears that map before and after each walk.
 */
#include "fishmodel/XSceneLoader.h"

#include "engine/io/DataSource.h"
#include "engine/io/StandardXTemplates.h"
#include "engine/io/XFileReader.h"
#include "fishmodel/BinaryAnimationBlock.h"
#include "fishmodel/MeshFactory.h"
#include "fishmodel/ModelTemplates.h"

#include <rmxfguid.h>

#include <cstdio>
#include <cstring>

StrongHandle<MeshNode> XSceneLoader::MakeMesh(XFileNode& node, IDirect3DDevice9* device)
{
    if (!m_factory)
        return StrongHandle<MeshNode>();
    // One node per Mesh object, however often frames place it: a reference costs a few bytes of the
    // file, a mesh made for each would cost the whole mesh each time.
    SIZE_T size = 0;
    LPCVOID data = nullptr;
    const void* object = nullptr;
    // Only the pointer is kept, as an identity key; the data is not read after Unlock.
    if (SUCCEEDED(node.Lock(&size, &data))) {
        object = data;
        node.Unlock();
    }
    // An object whose lock failed is never looked up or recorded, so each placement of it makes a
    // new node.
    if (object) {
        const auto made = m_made.find(object);
        if (made != m_made.end())
            return made->second;
    }
    StrongHandle<MeshNode> mesh = m_factory->Create(node, device, m_textureLoader);
    if (mesh)
        m_meshes.push_back(mesh);
    // A refused mesh is recorded as an empty handle, so later references to it are not retried.
    if (object)
        m_made[object] = mesh;
    return mesh;
}

void XSceneLoader::ReadFrame(MeshFrame& frame, XFileNode& node, IDirect3DDevice9* device)
{
    for (RefPtr<XFileNode> child = node.NextChild(); child; child = node.NextChild()) {
        const GUID& type = *child->GetType();
        if (type == TID_D3DRMMesh) {
            StrongHandle<MeshNode> mesh = MakeMesh(*child, device);
            if (mesh)
                frame.AddRenderable(mesh);
        } else if (type == TID_D3DRMFrameTransformMatrix) {
            SIZE_T size = 0;
            LPCVOID data = nullptr;
            if (SUCCEEDED(child->Lock(&size, &data))) {
                // A transform shorter than a matrix is ignored, which leaves the frame's matrix
                // unchanged.
                if (size >= sizeof(D3DMATRIX)) {
                    Matrix4 local;
                    std::memcpy(&local, data, sizeof(D3DMATRIX));
                    frame.SetLocalMatrix(local);
                }
                child->Unlock();
            }
        } else if (type == TID_D3DRMFrame) {
            auto* sub = new MeshFrame;
            sub->SetName(child->GetNameString());
            frame.AddChild(sub);
            ReadFrame(*sub, *child, device);
        }
    }
}

HRESULT XSceneLoader::Load(DataSource& source, IDirect3DDevice9* device, StrongHandle<MeshFrame>* root,
    std::unique_ptr<AnimationSetList>* sets)
{
    *root = StrongHandle<MeshFrame>();
    sets->reset();
    m_meshes.clear();
    m_made.clear();
    XFileReader reader;
    if (HRESULT hr = reader.RegisterTemplates(StandardXTemplates::Data(), StandardXTemplates::Size());
        FAILED(hr))
        return hr;
    // The walk runs whatever the open returned, and that code is what Load returns.
    const HRESULT opened = source.OpenXFile(reader);
    m_textureLoader = source.GetTextureLoader();
    // Plain sets are named 'a', 'b' and so on in order, and a set that fails to load uses no
    // letter.
    char letter = 'a';
    for (RefPtr<XFileNode> node = reader.Next(); node; node = reader.Next()) {
        const GUID& type = *node->GetType();
        if (type == TID_D3DRMFrame) {
            auto* frame = new MeshFrame;
            frame->SetName(node->GetNameString());
            if (!*root)
                *root = StrongHandle<MeshFrame>(frame);
            else
                (*root)->AddChild(frame);
            ReadFrame(*frame, *node, device);
        } else if (type == TID_D3DRMAnimationSet) {
            RefPtr<AnimationSet> set(new AnimationSet);
            if (FAILED(set->LoadFromX(*node)))
                continue;
            if (!*sets)
                *sets = std::make_unique<AnimationSetList>();
            set->SetName(std::string(1, letter++));
            (*sets)->Append(set);
        } else if (type == ModelTemplates::BinaryAnimationBlock) {
            // A block creates the list even when it is refused, so *sets can be non-null and still
            // empty.
            if (!*sets)
                *sets = std::make_unique<AnimationSetList>();
            std::string error;
            if (!BinaryAnimationBlock::DecodeNode(*node, **sets, &error)) {
                std::fprintf(stderr, "%s: animation block '%s' refused: %s\n", source.GetName(),
                    node->GetNameString().c_str(), error.c_str());
            }
        } else if (type == TID_D3DRMMesh) {
            // A top-level mesh is listed in Meshes but hung in no frame; a frame that references
            // it later reuses that node.
            MakeMesh(*node, device);
        }
    }
    // The locked data named objects of this reader only.
    m_made.clear();
    return opened;
}
