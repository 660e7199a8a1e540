#pragma once
// Small meshes written as X text for the model tests: vertices, triangles each with a material,
// and materials with a texture name and a diffuse alpha; normals point along +x, texture
// coordinates are 0.

#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace tmtest {

struct MeshText {
    struct Material {
        std::string texture; // empty: no TextureFilename
        float alpha = 1.0f;
    };
    std::vector<Vector3> vertices;
    struct Face {
        int a, b, c;
        int material;
    };
    std::vector<Face> faces;
    std::vector<Material> materials;

    int Vertex(float x, float y, float z)
    {
        vertices.push_back(Vector3(x, y, z));
        return static_cast<int>(vertices.size()) - 1;
    }
    int AddMaterial(const std::string& texture, float alpha = 1.0f)
    {
        materials.push_back({texture, alpha});
        return static_cast<int>(materials.size()) - 1;
    }
    // A triangle of material over three new vertices at the given positions.
    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, int material)
    {
        const int first = Vertex(a.x, a.y, a.z);
        Vertex(b.x, b.y, b.z);
        Vertex(c.x, c.y, c.z);
        faces.push_back({first, first + 1, first + 2, material});
    }

    static std::string F(float v) { return std::to_string(v); }

    // The Mesh object (with its materials), named name.
    std::string Object(const std::string& name = "Body", const std::string& extra = "") const
    {
        std::string text = "Mesh " + name + " {\n " + std::to_string(vertices.size()) + ";\n";
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vector3& v = vertices[i];
            text += " " + F(v.x) + ";" + F(v.y) + ";" + F(v.z) + ";"
                + (i + 1 < vertices.size() ? ",\n" : ";\n");
        }
        text += " " + std::to_string(faces.size()) + ";\n";
        for (size_t i = 0; i < faces.size(); ++i) {
            const Face& f = faces[i];
            text += " 3;" + std::to_string(f.a) + "," + std::to_string(f.b) + "," + std::to_string(f.c) + ";"
                + (i + 1 < faces.size() ? ",\n" : ";\n");
        }
        text += " MeshNormals {\n  1; 1;0;0;;\n  " + std::to_string(faces.size()) + ";\n";
        for (size_t i = 0; i < faces.size(); ++i)
            text += std::string("  3;0,0,0;") + (i + 1 < faces.size() ? ",\n" : ";\n");
        text += " }\n MeshTextureCoords {\n  " + std::to_string(vertices.size()) + ";\n";
        for (size_t i = 0; i < vertices.size(); ++i)
            text += std::string("  0;0;") + (i + 1 < vertices.size() ? ",\n" : ";\n");
        text += " }\n MeshMaterialList {\n  " + std::to_string(materials.size()) + "; "
            + std::to_string(faces.size()) + ";\n  ";
        for (size_t i = 0; i < faces.size(); ++i)
            text += std::to_string(faces[i].material) + (i + 1 < faces.size() ? "," : ";\n");
        for (const Material& m : materials) {
            text += "  Material { 0.8;0.8;0.8;" + F(m.alpha) + ";; 10; 0;0;0;; 0;0;0;;";
            if (!m.texture.empty())
                text += " TextureFilename { \"" + m.texture + "\"; }";
            text += " }\n";
        }
        return text + " }\n" + extra + "}\n";
    }

    // A whole file holding the mesh in a frame.
    std::string File() const { return "xof 0303txt 0032\nFrame Scene_Root {\n" + Object() + "}\n"; }
};

} // namespace tmtest
