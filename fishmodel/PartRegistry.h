#pragma once
// The tagged parts of a fish model and their vertex positions. An artist tags a part by giving
// its triangles a material whose texture name is "0000-<part>.<ext>" (the texture never exists);
// the positions of the tagged vertices say which body vertices the part's animator moves. Parts
// whose names end in a digit 1..9 are the frames of a morph group ("mo1", "mo2" ... make the
// group "mo"): the group's entry holds all its frames' positions one frame after another.

#include "engine/math/Vector3.h"
#include "fishmodel/ModelMeshList.h"

#include <map>
#include <string>
#include <vector>

class PartRegistry {
public:
    // Empties the registry and reads the tags of every node's materials, then forms the groups.
    void Build(const ModelMeshList& meshes);

    // The positions of a part or group, else of a frame, else null.
    const std::vector<Vector3>* Find(const std::string& name) const;

    // Plain parts and groups, and the frames.
    const std::map<std::string, std::vector<Vector3>>& Parts() const { return m_parts; }
    const std::map<std::string, std::vector<Vector3>>& NumberedParts() const { return m_numbered; }
    // Each group's number of frames.
    const std::map<std::string, int>& Groups() const { return m_groups; }

private:
    void AddTags(MeshNode& node);
    void FormGroups();

    std::map<std::string, std::vector<Vector3>> m_parts;
    std::map<std::string, std::vector<Vector3>> m_numbered;
    std::map<std::string, int> m_groups;
};
