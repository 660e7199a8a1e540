/*
 * Holds the GUIDs and the X template text of the program's own file objects. Each constant must
 * stay equal to the GUID written in the matching template text, because nodes read through these
 * templates are matched by type against the constants, as ModelFileLoader does for
 * BinaryAnimationBlock.
 */
#include "fishmodel/ModelTemplates.h"

const GUID ModelTemplates::BinaryAnimationBlock
    = {0xB52742EE, 0x5045, 0x4878, {0x80, 0x3B, 0xDE, 0xA0, 0x2D, 0xAB, 0xDB, 0x3E}};
const GUID ModelTemplates::SRTKeys
    = {0x901B8348, 0xB00A, 0x4188, {0xB8, 0xD9, 0x01, 0x20, 0x9D, 0xA6, 0x57, 0xE3}};
const GUID ModelTemplates::SRTKey
    = {0x7C9D2E61, 0x4B3A, 0x4E7F, {0x9A, 0x15, 0x3D, 0x6B, 0x8C, 0x0F, 0x2A, 0x41}};

const char* ModelTemplates::SkinTemplates()
{
    // nWeights sizes both arrays of SkinWeights, so each vertex index pairs with the weight at the
    // same position.
    return "template XSkinMeshHeader {\n"
           " <3CF169CE-FF7C-44AB-93C0-F78F62D172E2>\n"
           " WORD nMaxSkinWeightsPerVertex;\n"
           " WORD nMaxSkinWeightsPerFace;\n"
           " WORD nBones;\n"
           "}\n"
           "\n"
           "template SkinWeights {\n"
           " <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n"
           " STRING transformNodeName;\n"
           " DWORD nWeights;\n"
           " array DWORD vertexIndices[nWeights];\n"
           " array FLOAT weights[nWeights];\n"
           " Matrix4x4 matrixOffset;\n"
           "}\n";
}

const char* ModelTemplates::AnimationTemplates()
{
    // SRTKey is defined before SRTKeys, which uses it as its array element type. Each array is
    // sized by the DWORD field before it.
    return "template SRTKey {\n"
           " <7C9D2E61-4B3A-4E7F-9A15-3D6B8C0F2A41>\n"
           " DWORD dwTimeStamp;\n"
           " array FLOAT scale[3];\n"
           " array FLOAT rotation[4];\n"
           " array FLOAT position[3];\n"
           "}\n"
           "\n"
           "template SRTKeys {\n"
           " <901B8348-B00A-4188-B8D9-01209DA657E3>\n"
           " DWORD dwKeyCount;\n"
           " array SRTKey keys[dwKeyCount];\n"
           "}\n"
           "\n"
           "template BinaryAnimationBlock {\n"
           " <B52742EE-5045-4878-803B-DEA02DABDB3E>\n"
           " DWORD Count;\n"
           " array DWORD mass[Count];\n"
           "}\n";
}
