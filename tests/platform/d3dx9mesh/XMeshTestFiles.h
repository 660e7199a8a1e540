#pragma once
// Small X files for the mesh tests: a skinned box of two materials and three bones.

#include <string>

namespace tmtest {

// The skinning templates a skinned model file defines itself.
inline const char* SkinTemplates()
{
    return "template XSkinMeshHeader {\n"
           " <3CF169CE-FF7C-44AB-93C0-F78F62D172E2>\n"
           " WORD nMaxSkinWeightsPerVertex; WORD nMaxSkinWeightsPerFace; WORD nBones;\n"
           "}\n"
           "template SkinWeights {\n"
           " <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n"
           " STRING transformNodeName; DWORD nWeights;\n"
           " array DWORD vertexIndices[nWeights]; array FLOAT weights[nWeights];\n"
           " Matrix4x4 matrixOffset;\n"
           "}\n";
}

// A box from (-1, 0, -1) to (1, 2, 1) made of six quads with one normal each (so its 8 corners
// become 24 vertices), texture coordinates per corner, the top and bottom quads of material 1
// ("Top", textured "box-top.tga") and the sides of material 0 ("Side", "box-d.tga"). Bones:
// "Root" moves the four lower corners fully, "Mid" and "Tip" share the four upper corners (the
// weights 0.25 and 0.5 are scaled to sum 1 when the mesh is converted).
inline std::string SkinnedBoxMesh(const std::string& name = "Box")
{
    return "Mesh " + name
        + " {\n"
          " 8;\n"
          " -1;0;-1;, 1;0;-1;, 1;0;1;, -1;0;1;,\n"
          " -1;2;-1;, 1;2;-1;, 1;2;1;, -1;2;1;;\n"
          " 6;\n"
          " 4;0,4,5,1;, 4;1,5,6,2;, 4;2,6,7,3;, 4;3,7,4,0;, 4;4,7,6,5;, 4;0,1,2,3;;\n"
          " MeshNormals {\n"
          "  6; 0;0;-1;, 1;0;0;, 0;0;1;, -1;0;0;, 0;1;0;, 0;-1;0;;\n"
          "  6; 4;0,0,0,0;, 4;1,1,1,1;, 4;2,2,2,2;, 4;3,3,3,3;, 4;4,4,4,4;, 4;5,5,5,5;;\n"
          " }\n"
          " MeshTextureCoords {\n"
          "  8; 0;1;, 1;1;, 0;1;, 1;1;, 0;0;, 1;0;, 0;0;, 1;0;;\n"
          " }\n"
          " MeshMaterialList {\n"
          "  2; 6; 0,0,0,0,1,1;;\n"
          "  Material Side { 0.8;0.6;0.2;1.0;; 10.0; 0.1;0.1;0.1;; 0.0;0.0;0.0;; TextureFilename { "
          "\"box-d.tga\"; } }\n"
          "  Material Top { 0.2;0.4;0.9;0.5;; 5.0; 0;0;0;; 0;0;0;; TextureFilename { \"box-top.tga\"; } }\n"
          " }\n"
          " XSkinMeshHeader { 2; 4; 3; }\n"
          " SkinWeights { \"Root\"; 4; 0,1,2,3; 1,1,1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
          " SkinWeights { \"Mid\"; 4; 4,5,6,7; 0.25,0.25,0.25,0.25; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; }\n"
          " SkinWeights { \"Tip\"; 4; 4,5,6,7; 0.25,0.5,0.5,0.75; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-2,0,1;; }\n"
          "}\n";
}

inline std::string SkinnedBoxFile()
{
    return std::string("xof 0303txt 0032\n") + SkinTemplates() + SkinnedBoxMesh();
}

} // namespace tmtest
