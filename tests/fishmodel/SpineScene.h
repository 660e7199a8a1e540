#pragma once
// Model files for the set-up tests: a chain of frames under "Scene_Root" and meshes beside it,
// rigid or skinned to the chain, written as X text and packed as a model package.

#include "fishmodel/ModelTemplates.h"
#include "tests/fishmodel/MeshText.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"

#include <string>
#include <vector>

namespace tmtest {

struct SpineScene {
    // Frames nested one in the next, each one unit further along -z.
    std::vector<std::string> chain {"S01", "S02", "S03", "S04", "S05"};
    // In order; true for a skinned mesh.
    std::vector<bool> meshes {true};
    std::string texture = "fx-d.tga";
    float alpha = 1.0f; // of the body's material
    bool frames = true; // false: the meshes alone, no frame at all
    std::string extra; // more top-level objects
    std::vector<std::string> tags; // parts tagged over the strip's first triangle

    // A strip along the chain: at each frame a vertex above and below, each skinned wholly to it.
    std::string Mesh(const std::string& name, bool skinned) const
    {
        MeshText mesh;
        const int body = mesh.AddMaterial(texture, alpha);
        const int count = static_cast<int>(chain.size());
        for (int i = 0; i < count; ++i) {
            mesh.Vertex(0, 0.5f, -static_cast<float>(i));
            mesh.Vertex(0, -0.5f, -static_cast<float>(i));
        }
        for (int i = 0; i + 1 < count; ++i) {
            mesh.faces.push_back({2 * i, 2 * i + 2, 2 * i + 1, body});
            mesh.faces.push_back({2 * i + 1, 2 * i + 2, 2 * i + 3, body});
        }
        for (const std::string& tag : tags)
            mesh.faces.push_back({0, 2, 1, mesh.AddMaterial("0000-" + tag + ".tga")});
        std::string skin;
        if (skinned) {
            skin = " XSkinMeshHeader { 1; 1; " + std::to_string(count) + "; }\n";
            for (int i = 0; i < count; ++i) {
                skin += " SkinWeights { \"" + chain[static_cast<size_t>(i)] + "\"; 2; "
                    + std::to_string(2 * i) + "," + std::to_string(2 * i + 1)
                    + "; 1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0," + std::to_string(i) + ",1;; }\n";
            }
        }
        return mesh.Object(name, skin);
    }

    std::string File() const
    {
        std::string text = std::string("xof 0303txt 0032\n") + ModelTemplates::SkinTemplates();
        std::string meshText;
        for (size_t i = 0; i < meshes.size(); ++i)
            meshText += Mesh("Mesh" + std::to_string(i), meshes[i]);
        if (!frames)
            return text + meshText + extra;
        std::string nested;
        for (size_t i = chain.size(); i-- > 0;) {
            nested = "Frame " + chain[i] + " {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,"
                + (i == 0 ? std::string("0") : std::string("-1")) + ",1;; }\n" + nested + "}\n";
        }
        return text + "Frame Scene_Root {\n" + meshText + nested + "}\n" + extra;
    }
};

// Writes a model package "<dir>/<stem>.kmf" with the header name header and the entries.
inline bool WriteModelPack(const TempDir& dir, const std::string& stem, const std::string& header,
    const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<packtool::PackInput> inputs;
    for (const auto& [name, bytes] : entries)
        inputs.push_back(
            {name, std::vector<uint8_t>(bytes.begin(), bytes.end()), packtool::EntryForm::Deflated});
    std::vector<uint8_t> pack;
    std::string error;
    if (!packtool::BuildPack(header, inputs, false, &pack, &error))
        return false;
    return WriteFile(dir.file(stem + ".kmf"), std::string(pack.begin(), pack.end()));
}

} // namespace tmtest
