/*
 * Poses a morph part directly from its controller's frames. SetupFrames matches the part's
 * vertices against the first frame and hands all the frames to a morph controller. Each Apply then
 * advances that controller by the scene clock and writes the blended positions into the mesh's
 * vertices. Restore does nothing, so the part keeps the last pose written.
 */
#include "fishmodel/MorphDeformer.h"

#include "engine/io/SceneClock.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/MeshNode.h"
#include "fishmodel/MorphController.h"
#include "fishmodel/VertexPositions.h"

bool MorphDeformer::Setup(const std::vector<Vector3>&, MeshNode&, const FaceSorter&,
    const StrongHandle<PartController>&, const std::string&)
{
    // Without frames there is nothing to match, so this entry point always refuses.
    return false;
}

bool MorphDeformer::SetupFrames(int frameCount, const std::vector<Vector3>& positions, MeshNode& mesh,
    const FaceSorter& sorter, const StrongHandle<PartController>& controller, const std::string& name)
{
    // The name is kept even when setup fails.
    m_name = name;
    if (frameCount <= 0 || positions.empty() || positions.size() % static_cast<size_t>(frameCount) != 0)
        return false;
    const size_t size = positions.size() / static_cast<size_t>(frameCount);
    const std::vector<Vector3> first(positions.begin(), positions.begin() + size);
    // Only frame 0 is matched. The place found for each vertex then indexes every later frame in
    // the same way.
    if (!Match(first, mesh, sorter, 0.001f, m_places.get()))
        return false;
    // A controller of any other kind is not used; the deformer holds a new morph controller
    // instead.
    auto* morph = dynamic_cast<MorphController*>(controller.Get());
    if (morph)
        m_controller = controller;
    else
        m_controller = StrongHandle<PartController>(morph = new MorphController);
    return morph->SetFrames(frameCount, positions);
}

bool MorphDeformer::Apply(MeshNode& mesh)
{
    auto* morph = dynamic_cast<MorphController*>(m_controller.Get());
    // A missing or holding controller leaves the mesh unchanged and still counts as success.
    if (!morph || !morph->Advance(SceneClock::Instance().GetTime()))
        return true;
    const std::vector<std::vector<Vector3>>& frames = morph->Frames();
    const size_t current = static_cast<size_t>(morph->CurrentFrame());
    const size_t next = static_cast<size_t>(morph->NextFrame());
    if (current >= frames.size() || next >= frames.size())
        return true;
    const float fraction = morph->Fraction();
    VertexPositions vertices(mesh.Mesh() ? mesh.Mesh()->Mesh() : nullptr, 0);
    if (!vertices.IsOpen())
        return false;
    // m_places is read at the same index as m_vertices, so the two lists must keep equal lengths.
    // Entries that are out of range are skipped.
    for (size_t i = 0; i < m_vertices->size(); ++i) {
        const PartVertex& vertex = (*m_vertices)[i];
        const uint32_t place = (*m_places)[i];
        if (vertex.index >= vertices.Count() || place >= frames[current].size()
            || place >= frames[next].size())
            continue;
        const Vector3& a = frames[current][place];
        const Vector3& b = frames[next][place];
        // With a fraction of 0.25 between (0,0,0) and (4,0,0), the vertex moves to (1,0,0).
        vertices.Set(vertex.index, a + (b - a) * fraction);
    }
    return true;
}
