#pragma once
// Reads a model's X file into what a fish model is made of: a tree of MeshFrames, the mesh nodes
// (made by a MeshFactory) hung in those frames, and the animation sets of its AnimationSet and
// BinaryAnimationBlock objects.

#include "engine/math/StrongHandle.h"
#include "engine/render/MeshFrame.h"
#include "fishmodel/AnimationSetList.h"
#include "fishmodel/MeshNode.h"

#include <d3d9.h>

#include <map>
#include <memory>
#include <vector>

class DataSource;
class MeshFactory;
class TextureLoader;
class XFileNode;

class XSceneLoader {
public:
    // Without a factory no meshes are made.
    explicit XSceneLoader(MeshFactory* factory = nullptr) : m_factory(factory) { }
    virtual ~XSceneLoader() = default;
    XSceneLoader(const XSceneLoader&) = delete;
    XSceneLoader& operator=(const XSceneLoader&) = delete;

    // Registers the standard templates, lets the source open its X file and walks it. *root is the
    // first top-level Frame (later top-level frames become its children), null when there is none;
    // *sets holds the AnimationSet objects' sets named "a", "b" ... and every set of each
    // BinaryAnimationBlock (named by place within its block), null when the file has no animation.
    // An animation block that does not hold together adds no set and is reported on standard
    // error. A failed registration or open gives an empty result and its code.
    HRESULT Load(DataSource& source, IDirect3DDevice9* device, StrongHandle<MeshFrame>* root,
        std::unique_ptr<AnimationSetList>* sets);

    // Every node made by the last load, in the order made. A Mesh object placed in several frames
    // (by reference) is made once, and its node hangs in each of them.
    const std::vector<StrongHandle<MeshNode>>& Meshes() const { return m_meshes; }
    void SetFactory(MeshFactory* factory) { m_factory = factory; }

private:
    void ReadFrame(MeshFrame& frame, XFileNode& node, IDirect3DDevice9* device);
    StrongHandle<MeshNode> MakeMesh(XFileNode& node, IDirect3DDevice9* device);

    std::vector<StrongHandle<MeshNode>> m_meshes;
    // What MakeMesh gave for each Mesh object of the last load (empty when the factory refused it),
    // by the object's locked data: a reference locks the data of the object it names.
    std::map<const void*, StrongHandle<MeshNode>> m_made;
    MeshFactory* m_factory;
    TextureLoader* m_textureLoader = nullptr;
};
