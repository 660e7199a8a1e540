#pragma once
// Binds the mesh nodes of a model to the frames that hold them: each node found in a MeshFrame's
// renderables is baked with that frame's combined matrix, so that it draws from the model's root.
// Nodes that no frame holds are left as they are.

#include "engine/render/FrameVisitor.h"
#include "fishmodel/ModelMeshList.h"

class SceneFrame;

class MeshAttachVisitor : public FrameVisitor {
public:
    explicit MeshAttachVisitor(const ModelMeshList& meshes) : m_meshes(meshes) { }

    // Binds every node of the list, searching the tree from root for each.
    void Run(SceneFrame* root);

    void VisitMeshFrame(MeshFrame& frame) override;
    void VisitFrame(SceneFrame& frame) override { }

private:
    // Depth first from frame (children before siblings) until the node is found.
    void Search(SceneFrame* frame);

    const ModelMeshList& m_meshes;
    MeshNode* m_looking = nullptr;
    MeshFrame* m_found = nullptr;
};
